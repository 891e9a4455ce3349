#include "orvnetwork/platform/ProxySettings.h"

#include <orvnetwork/data/Url.h>
#include <orvnetwork/platform/WebSocketError.h>
#include <orvnetwork/platform/detail/Credentials.h>
#include <orvnetwork/platform/detail/HostAddress.h>

#include <optional>
#include <string>

namespace orv {

namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr std::uint16_t kHttpPort = 80, kSocksPort = 1080;

// No part of the address is in these texts: any of them may be a password that was written wrongly.
Error badProxy(const char* what) {
  return {websocket_error::kProxyDomain, websocket_error::kBadProxy, what};
}

std::optional<ProxyKind> proxyKindOf(std::string_view scheme) {
  if (scheme == "http") return ProxyKind::Http;
  if (scheme == "socks5" || scheme == "socks5h") return ProxyKind::Socks5;
  return std::nullopt;
}

void readUser(std::string_view userInfo, Proxy& proxy) {
  if (userInfo.empty()) return;
  const std::size_t colon = userInfo.find(':');
  proxy.user = percentDecoded(userInfo.substr(0, colon));
  if (colon != std::string_view::npos) proxy.password = percentDecoded(userInfo.substr(colon + 1));
}

}  // namespace

Result<Proxy> parseProxy(std::string_view address) {
  const bool hasScheme = address.find(kSchemeEnd) != std::string_view::npos;
  const auto url =
      parseUrl(hasScheme ? std::string(address) : "http" + std::string(kSchemeEnd).append(address));
  // A "/", "?" or "#" in a password would cut the address off there, and its beginning would pass for the host.
  const bool isWhole = url && url->target == "/" && address.find_first_of("?#") == std::string_view::npos;
  if (!isWhole || (url->server.isInBrackets && !HostAddress::parse(url->server.host))) {
    return badProxy(
        "not an address such as \"http://host:port\" or \"socks5://user:password@host:port\", in which "
        "special "
        "characters of user and password are percent-encoded");
  }
  const auto kind = proxyKindOf(url->scheme);
  if (!kind) {
    return badProxy("the address of a proxy begins with \"http://\", \"socks5://\" or \"socks5h://\"");
  }

  Proxy proxy;
  proxy.kind = *kind;
  proxy.host = url->server.host;
  proxy.port = url->server.port;
  if (proxy.port == 0) proxy.port = *kind == ProxyKind::Http ? kHttpPort : kSocksPort;
  readUser(url->userInfo, proxy);
  if (*kind == ProxyKind::Http && proxy.user && proxy.user->find(':') != std::string::npos) {
    return badProxy("the user of an HTTP proxy cannot hold a colon");
  }
  return proxy;
}

std::string shownProxy(const Proxy& proxy) {
  const bool needsBrackets = proxy.host.find(':') != std::string::npos;
  return std::string(proxy.kind == ProxyKind::Http ? "http" : "socks5") + std::string(kSchemeEnd) +
         (needsBrackets ? "[" + proxy.host + "]" : proxy.host) + ":" + std::to_string(proxy.port);
}

}  // namespace orv
