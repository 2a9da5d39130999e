function FindProxyForURL(url, host) {
  if (dnsDomainIs(host, '.invalid') || shExpMatch(url, '*q=*'))
    return 'PROXY 127.0.0.1:3128; SOCKS5 127.0.0.1:1080; SOCKS 127.0.0.1:1081; DIRECT';
  return isPlainHostName(host) ? 'DIRECT' : 'PROXY cache:80';
}
