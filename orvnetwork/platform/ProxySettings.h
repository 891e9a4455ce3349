#pragma once

#include <orvnetwork/data/Export.h>
#include <orvnetwork/data/Result.h>
#include <orvnetwork/data/Types.h>

#include <cstdint>
#include <string>

namespace orv {

/// What a proxy speaks.
enum class ProxyKind {
  Http,   ///< HTTP "CONNECT"
  Socks5  ///< SOCKS version 5; it looks the name of the server up itself
};

/// One proxy, through which the link goes.
struct Proxy {
  ProxyKind kind = ProxyKind::Http;
  /// A name or a numeric address, without brackets.
  std::string host;
  std::uint16_t port = 0;
  /// Who signs in at the proxy; absent for nobody. Neither is ever shown.
  OptionalString user{};
  std::string password{};

  bool operator==(const Proxy&) const = default;
};

/// Which way the link goes out of the network that the machine is in.
///
///     orv::NetworkSettings network;
///     network.proxy.source = orv::ProxySource::Fixed;
///     network.proxy.proxy = *orv::parseProxy("http://ann:secret@proxy.example.org:3128");
enum class ProxySource {
  None,         ///< straight to the server
  Environment,  ///< as HTTPS_PROXY, ALL_PROXY, NO_PROXY and their like say at each attempt
  Fixed         ///< through the one that is set
};

/// See `ProxySource`. Servers on this machine are always reached straight.
struct ProxySettings {
  ProxySource source = ProxySource::None;
  /// Only for `ProxySource::Fixed`.
  Proxy proxy{};
  /// Servers that are reached straight, for `ProxySource::Fixed`, written as in the variable NO_PROXY: names, domains,
  /// addresses and networks, with commas between them.
  std::string exceptions{};

  bool operator==(const ProxySettings&) const = default;
};

/// Reads the address of a proxy: "http://host:port", "socks5://user:password@host:port" or "host:port", which is HTTP.
/// User and password are percent-decoded. The error's text holds neither. Any thread.
ORV_EXPORT Result<Proxy> parseProxy(std::string_view address);

/// The proxy as a person may see it, without user and password: "http://proxy.example.org:3128". Any thread.
ORV_EXPORT std::string shownProxy(const Proxy& proxy);

}  // namespace orv
