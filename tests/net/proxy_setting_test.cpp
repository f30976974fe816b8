// The rules of a Windows proxy setting: which server of a list serves a URL, which URLs the bypass list
// sends direct, and how a URL is split for both.
#include "net/proxy_setting.h"

#include <gtest/gtest.h>

#include <string>

namespace vexo::net {
namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

ProxyTarget TargetOf(const std::wstring& url) {
  ProxyTarget target;
  EXPECT_TRUE(ProxyTargetOf(url, &target)) << Narrow(url);
  return target;
}

TEST(ProxyTargetOf, SplitsHttpAndHttpsUrlsInLowerCase) {
  struct Case {
    const wchar_t* url;
    const wchar_t* scheme;
    const wchar_t* host;
    int port;
  };
  const Case cases[] = {
      {L"https://LocalHost:4433/installpack.zip?x=1", L"https", L"localhost", 4433},
      {L"HTTP://Example.COM/", L"http", L"example.com", 80},
      {L"https://example.com", L"https", L"example.com", 443},
      {L"http://user:secret@example.com:8080/a", L"http", L"example.com", 8080},
      {L"http://[::1]:8080/", L"http", L"::1", 8080},
      {L"http://10.0.0.1/", L"http", L"10.0.0.1", 80},
      {L"http://example.com:/", L"http", L"example.com", 80},  // an empty port is the default one
      {L"https://example.com?q=a:1/b", L"https", L"example.com", 443},
      {L"https://example.com#top", L"https", L"example.com", 443},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.url));
    ProxyTarget target = TargetOf(c.url);
    EXPECT_EQ(target.scheme, c.scheme);
    EXPECT_EQ(target.host, c.host);
    EXPECT_EQ(target.port, c.port);
  }
}

TEST(ProxyTargetOf, RefusesOtherSchemesAndNonsenseAndLeavesTheTarget) {
  const wchar_t* const urls[] = {
      L"ftp://example.com/", L"file:///C:/x.zip",      L"example.com/x",         L"",
      L"https://",           L"https://:443/",         L"http://user@/",         L"http://h:0/",
      L"http://h:65536/",    L"http://h:8o/",          L"http://[::1/",          L"http://::1/",
      L"http://[::1]x/",
  };
  for (const wchar_t* url : urls) {
    SCOPED_TRACE(Narrow(url));
    ProxyTarget target{L"kept", L"kept", 1};
    EXPECT_FALSE(ProxyTargetOf(url, &target));
    EXPECT_EQ(target.scheme, L"kept");
    EXPECT_EQ(target.host, L"kept");
    EXPECT_EQ(target.port, 1);
  }
}

TEST(ProxyServerFor, PicksTheEntryForTheSchemeInLibcurlsForm) {
  struct Case {
    const wchar_t* list;
    const wchar_t* scheme;
    const wchar_t* proxy;
  };
  const Case cases[] = {
      {L"proxy.example:8080", L"http", L"http://proxy.example:8080"},  // one proxy for every scheme
      {L"proxy.example:8080", L"https", L"http://proxy.example:8080"},
      {L"http=a.example:1;https=b.example:2", L"http", L"http://a.example:1"},
      {L"http=a.example:1;https=b.example:2", L"https", L"http://b.example:2"},
      {L"http=a.example:1", L"https", L""},  // only another scheme has one: direct
      {L"ftp=f.example:21", L"http", L""},
      {L"HTTPS=B.Example:2", L"https", L"http://B.Example:2"},
      {L"  http=a:1 \t https=b:2 ;; ", L"https", L"http://b:2"},  // white space separates as well
      {L"proxy.example", L"http", L"http://proxy.example:80"},  // libcurl's own default port would be 1080
      {L"http://proxy.example:3128", L"https", L"http://proxy.example:3128"},
      {L"https=http://b:2", L"https", L"http://b:2"},
      {L"socks=s.example:1081", L"https", L"socks4://s.example:1081"},  // SOCKS serves what has no entry
      {L"socks=s.example", L"http", L"socks4://s.example:1080"},
      {L"http=a:1;socks=s:9", L"https", L"socks4://s:9"},
      {L"socks=s:9;https=b:2", L"https", L"http://b:2"},  // the scheme's own entry first
      {L"https=b:2;a:1", L"https", L"http://b:2"},
      {L"a:1;https=b:2", L"http", L"http://a:1"},  // then an entry for every scheme
      {L"a:1;socks=s:9", L"https", L"http://a:1"},
      {L"https=a:1;https=b:2", L"https", L"http://a:1"},  // the first of two
      {L"socks5://s:1", L"http", L"socks5://s:1"},
      {L"https=SOCKS4://s:1", L"https", L"socks4://s:1"},
      {L"[::1]:8080", L"http", L"http://[::1]:8080"},
      {L"[::1]", L"http", L"http://[::1]:80"},
      {L"p_1-x.example:65535", L"http", L"http://p_1-x.example:65535"},
      {L"", L"http", L""},
      {L" ; ", L"http", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.list) + " for " + Narrow(c.scheme));
    EXPECT_EQ(ProxyServerFor(c.list, c.scheme), c.proxy);
  }
}

TEST(ProxyServerFor, MalformedEntriesCountAsAbsent) {
  const wchar_t* const malformed[] = {
      L"a:0",        L"a:65536",     L"a:123456",   L"a:8o",        L"a:",          L":80",
      L"=a:1",       L"https=",      L"ftp://a:21", L"https://a:1", L"user@a:80",   L"a/b:80",
      L"[::1:80",    L"[::1]x",      L"[::1]:",     L"[]:80",       L"[a::g]:80",   L"::1",
      L"a:-80",      L"a:+80",       L"xn--\u4ee3\u7406.example:80",
  };
  for (const wchar_t* entry : malformed) {
    SCOPED_TRACE(Narrow(entry));
    EXPECT_EQ(ProxyServerFor(entry, L"https"), L"");
    EXPECT_EQ(ProxyServerFor(std::wstring(L"https=") + entry + L";fallback.example:3", L"https"),
              L"http://fallback.example:3");
  }
}

TEST(BypassesProxy, MatchesEntriesAgainstTheUrl) {
  struct Case {
    const wchar_t* list;
    const wchar_t* url;
    bool bypassed;
  };
  const Case cases[] = {
      {L"<local>", L"http://intranet/", true},  // a host name without a period
      {L"<LOCAL>", L"http://intranet:8080/", true},
      {L"<local>", L"http://localhost:4433/", true},
      {L"<local>", L"http://intranet.corp/", false},
      {L"<local>", L"http://10.0.0.1/", false},
      {L"<local>", L"http://[::1]/", false},
      {L"*.example.com", L"https://www.example.com/x", true},
      {L"*.example.com", L"https://a.b.example.com/", true},
      {L"*.example.com", L"https://example.com/", false},
      {L"*.example.com", L"https://www.example.com.evil.test/", false},  // the whole host must match
      {L"*.example.com", L"https://wwwexample.com/", false},
      {L"*.EXAMPLE.com", L"https://WWW.example.COM/", true},
      {L"*example.com", L"https://example.com/", true},
      {L"10.*", L"http://10.1.2.3/", true},
      {L"10.*", L"http://110.1.2.3/", false},
      {L"10.*.3", L"http://10.1.2.3/", true},
      {L"*", L"https://anything.test/", true},
      {L"a*b*c", L"http://aXbYc/", true},
      {L"a*b*c", L"http://aXbYcd/", false},
      {L"example.com", L"http://example.com:8080/", true},  // a host entry matches every port
      {L"example.com:8080", L"http://example.com:8080/", true},
      {L"example.com:8080", L"http://example.com/", false},
      {L"*:443", L"https://any.test/", true},  // the scheme's default port counts
      {L"*:443", L"http://any.test/", false},
      {L"https://secure.example", L"https://secure.example/", true},
      {L"https://secure.example", L"http://secure.example/", false},
      {L"HTTP://*.example:80", L"http://www.example/", true},
      {L"a.test; b.test", L"http://b.test/", true},
      {L"a.test,b.test", L"http://b.test/", true},
      {L"a.test b.test", L"http://b.test/", true},
      {L"a.test;b.test", L"http://c.test/", false},
      {L"[::1]", L"http://[::1]:8080/", true},
      {L"::1", L"http://[::1]:8080/", true},
      {L"[::1]:8080", L"http://[::1]:8080/", true},
      {L"[::1]:80", L"http://[::1]:8080/", false},
      {L"localhost", L"http://127.0.0.1/", false},  // names are not resolved
      {L"127.0.0.1", L"http://localhost/", false},  // and loopback is not exempt by itself
      {L"", L"http://a.test/", false},
      {L"example.com:http", L"http://example.com/", false},  // an entry with a bad port matches nothing
      {L"[::1", L"http://[::1]/", false},
      {L"ftp://example.com", L"http://example.com/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.list) + " with " + Narrow(c.url));
    EXPECT_EQ(BypassesProxy(c.list, TargetOf(c.url)), c.bypassed);
  }
}

TEST(FixedProxyFor, TheBypassListSendsDirectElseTheServerListDecides) {
  struct Case {
    const wchar_t* server_list;
    const wchar_t* bypass_list;
    const wchar_t* url;
    const wchar_t* proxy;
  };
  const Case cases[] = {
      {L"http=a:1;https=b:2", L"*.internal;<local>", L"https://pkg.example/x.zip", L"http://b:2"},
      {L"http=a:1;https=b:2", L"*.internal;<local>", L"https://pkg.internal/x.zip", L""},
      {L"http=a:1;https=b:2", L"*.internal;<local>", L"http://intranet/", L""},
      {L"http=a:1;https=b:2", L"", L"http://intranet/", L"http://a:1"},
      {L"", L"*.internal", L"https://pkg.example/", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.url));
    EXPECT_EQ(FixedProxyFor(TargetOf(c.url), c.server_list, c.bypass_list), c.proxy);
  }
}

}  // namespace
}  // namespace vexo::net
