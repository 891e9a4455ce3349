#pragma once

#include <orvnetwork/data/Export.h>
#include <orvnetwork/data/Types.h>

namespace orv {

/// A machine on the network, as addresses and "Host" headers name it.
struct HostAndPort {
  /// A name or a numeric address, as written; one that stood in brackets without them.
  std::string host;
  /// Whether the host stood in brackets, as only numeric addresses with colons may.
  bool isInBrackets = false;
  /// 0 when none is named: the one that the scheme has by itself is meant.
  std::uint16_t port = 0;

  bool operator==(const HostAndPort&) const = default;
};

/// Reads "example.org", "127.0.0.1:80", "[::1]:8080" and the like. Absent when there is no host, or one with other
/// characters than ASCII letters, digits and "-._~" (in brackets: hexadecimal digits, ":" and "."), and for a port
/// outside 1 to 65535; a colon without a port names none. Whether the host exists, or what is in brackets is an
/// address, is not looked at. Any thread.
ORV_EXPORT std::optional<HostAndPort> parseHostAndPort(std::string_view text);

/// The parts of an absolute address such as "wss://user:word@example.org:8443/path?query#place". The part behind
/// "#" is left out: it is never sent.
struct Url {
  /// In lower case.
  std::string scheme;
  /// What stands before the "@", as written, with its percent escapes; "" when there is none.
  std::string userInfo;
  HostAndPort server;
  /// Path and query as written; begins with "/".
  std::string target;

  /// Whether a WebSocket can be asked for there: with the scheme ws, wss, http or https.
  bool isForWebSocket() const { return isSecure() || scheme == "ws" || scheme == "http"; }
  /// Whether the scheme asks for an encrypted link.
  bool isSecure() const { return scheme == "wss" || scheme == "https"; }

  bool operator==(const Url&) const = default;
};

/// Reads an absolute address with a host. Absent for anything else: no scheme, or one with other characters than
/// ASCII letters, digits and "+-."; what `parseHostAndPort` does not take; and, anywhere, a character that addresses
/// hold in escaped form only (blanks, control and non-ASCII characters, double quotes, angle brackets, braces,
/// backslashes, grave accents, "^" and "|") and a "%" without two hexadecimal digits. Any thread.
ORV_EXPORT std::optional<Url> parseUrl(std::string_view text);

}  // namespace orv
