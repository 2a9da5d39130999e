// quillet-proxy-script URL HOST: runs the proxy auto-configuration script read from standard input
// for the URL and prints its answer ("DIRECT", "PROXY host:port; ..."). The HTTP client starts it
// for each script it evaluates, so that a script that loops, grows without end or crashes the
// engine takes this process down and not the game. Exits 1 when the script cannot be run.
#include <pacparser.h>
#include <sys/resource.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

namespace {

constexpr rlim_t kCpuSeconds = 1;
constexpr rlim_t kAddressSpace = 256L << 20;

void limit(int resource, rlim_t value) {
    const rlimit bound{value, value};
    if (setrlimit(resource, &bound) != 0) std::_Exit(1);
}

int quiet(const char*, va_list) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 1;
    // Bounded before the first byte of the script is read; no file is ever written.
    limit(RLIMIT_CPU, kCpuSeconds);
    limit(RLIMIT_AS, kAddressSpace);
    limit(RLIMIT_FSIZE, 0);
    const std::string script{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    pacparser_set_error_printer(quiet);
    if (!pacparser_init()) return 1;
    if (!pacparser_parse_pac_string(script.c_str())) return 1;
    const char* answer = pacparser_find_proxy(argv[1], argv[2]);
    if (!answer) return 1;
    std::fputs(answer, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
