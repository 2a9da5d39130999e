/*
 * Runs the server's or proxy's side of an NTLM handshake over HTTP headers for tests, and computes
 * MD4 by hand for the password hash. stop() reads the Authorization or Proxy-Authorization header.
 * A type 1 message gets a type 2 challenge carrying a random 8-byte nonce, which is stored for
 * that connection. A type 3 message is checked by verify() against that nonce, and its verdict is
 * recorded. Admitting a connection lets its later requests through. One mutex guards the stored
 * nonces, the admitted connections and the verdicts. The little-endian readers and writers build
 * and parse the messages.
 */
#include "tests/support/NTLMGate.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <strings.h>

#include <cctype>

#include "platform/bytes/Base64.h"

namespace testsupport {

namespace {

using Bytes = std::string;
using Challenge = std::array<std::uint8_t, 8>;

// The explicit length keeps the trailing NUL inside the view, so the signature is eight bytes.
constexpr std::string_view kSignature("NTLMSSP\0", 8);
// Negotiate flag bits written into the challenge; of these, only kUnicode is read back, from the
// authenticate message's flags.
constexpr std::uint32_t kUnicode = 0x00000001;
constexpr std::uint32_t kRequestTarget = 0x00000004;
constexpr std::uint32_t kNTLM = 0x00000200;
constexpr std::uint32_t kTargetIsDomain = 0x00010000;
constexpr std::uint32_t kExtendedSecurity = 0x00080000;
constexpr std::uint32_t kTargetInfo = 0x00800000;

// Little-endian: the loop folds bytes in from the highest, so bytes 01 02 03 04 give 0x04030201.
// Callers must make sure at + 4 fits in the bytes.
std::uint32_t read32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::uint16_t read16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// Low byte first, as NTLM's fields are little-endian.
void append32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

void append16(Bytes& out, std::uint16_t value) {
    out += static_cast<char>(value);
    out += static_cast<char>(value >> 8);
}

/// The field a message's security buffer (length, room, offset) at `at` points to; nullopt when
/// it lies outside the message.
std::optional<std::string_view> field(std::string_view message, std::size_t at) {
    // A security buffer takes 8 bytes: a 2-byte length, a 2-byte room that is ignored here, and a
    // 4-byte offset.
    if (message.size() < at + 8) return std::nullopt;
    const std::size_t length = read16(message, at), offset = read32(message, at + 4);
    // Written as a subtraction so offset + length cannot overflow: with size 100, offset 90 and
    // length 20, 20 > 10 gives nullopt.
    if (offset > message.size() || length > message.size() - offset) return std::nullopt;
    return message.substr(offset, length);
}

// Each byte becomes a two-byte unit with a zero high byte, so "ab" becomes a\0b\0.
Bytes utf16(std::string_view text) {
    Bytes out;
    for (const char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

/// The names of an authenticate message: UTF-16 when it says so, else single bytes.
std::string text(std::string_view bytes, bool unicode) {
    if (!unicode) return std::string(bytes);
    std::string out;
    // A unit with a nonzero high byte becomes '?', and an odd trailing byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) out += bytes[i + 1] == 0 ? bytes[i] : '?';
    return out;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Bytes hmacMD5(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &size);
    return Bytes(reinterpret_cast<const char*>(out), size);
}

// md4 only passes shifts from 3 to 19, so the right shift is never by 32.
std::uint32_t rotateLeft(std::uint32_t x, int s) { return x << s | x >> (32 - s); }

/// The message in the header's value "NTLM <base64>", when there is one.
std::optional<Bytes> messageIn(const std::string& header) {
    // The "NTLM " prefix is matched case-insensitively. A bare "NTLM", with no message after it,
    // gives nullopt.
    if (header.size() <= 5 || strncasecmp(header.c_str(), "NTLM ", 5) != 0) return std::nullopt;
    std::optional<Bytes> message =
        platform::bytes::base64Decode(header.substr(5), platform::bytes::Base64Strictness::Strict);
    // Twelve bytes are the least that hold the signature and the message type, which stop() reads
    // at offset 8.
    if (!message || message->size() < 12 || message->substr(0, 8) != kSignature) return std::nullopt;
    return message;
}

}  // namespace

// MD4 padding: the input, then 0x80, then zeros up to 56 mod 64, then the bit length as two
// little-endian words. Five bytes pad to one 64-byte block; 56 bytes need two.
std::array<std::uint8_t, 16> md4(std::string_view bytes) {
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    Bytes message(bytes);
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    message += '\x80';
    while (message.size() % 64 != 56) message += '\0';
    append32(message, static_cast<std::uint32_t>(bits));
    append32(message, static_cast<std::uint32_t>(bits >> 32));
    // Each round: the word order it takes the block in, its shifts and its constant.
    static constexpr int kOrder[3][16] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                          {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15},
                                          {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15}};
    static constexpr int kShifts[3][4] = {{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};
    static constexpr std::uint32_t kConstants[3] = {0, 0x5a827999, 0x6ed9eba1};
    // Every 64-byte block runs three rounds of 16 steps on a copy of the state.
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        for (int round = 0; round < 3; ++round)
            for (int step = 0; step < 16; ++step) {
                // The round picks the mixing function: round 0 selects c or d by b, round 1 takes
                // the majority, round 2 takes the parity.
                const std::uint32_t mixed = round == 0   ? (b & c) | (~b & d)
                                            : round == 1 ? (b & c) | (b & d) | (c & d)
                                                         : b ^ c ^ d;
                const std::uint32_t word = read32(message, block + 4 * kOrder[round][step]);
                const std::uint32_t next =
                    rotateLeft(a + mixed + word + kConstants[round], kShifts[round][step % 4]);
                // The registers turn round, so each step writes only the new b.
                a = d;
                d = c;
                c = b;
                b = next;
            }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }
    std::array<std::uint8_t, 16> digest;
    // The digest is little-endian: byte i is byte i % 4 of state word i / 4.
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

NTLMGate::NTLMGate(Side side, NTLMAccount account) : side_(side), account_(std::move(account)) {}

// Copied under the lock, so the caller holds a snapshot.
std::vector<std::string> NTLMGate::verdicts() const {
    std::lock_guard lock(mutex_);
    return verdicts_;
}

HttpReply NTLMGate::challenge(const std::string& data) const {
    // An empty data gives a bare "NTLM", which starts the handshake over.
    return HttpReply::withStatus(side_ == Proxy ? 407 : 401, "NTLM needed")
        .header(side_ == Proxy ? "Proxy-Authenticate" : "WWW-Authenticate",
                data.empty() ? "NTLM" : "NTLM " + data);
}

std::optional<HttpReply> NTLMGate::stop(const HttpRequest& request) {
    const std::optional<Bytes> message =
        messageIn(request.header(side_ == Proxy ? "Proxy-Authorization" : "Authorization"));
    std::lock_guard lock(mutex_);
    // Once admitted, a connection skips every check on later requests.
    if (admitted_.contains(request.connection)) return std::nullopt;
    // A missing or malformed header counts as type 0 and falls through to a bare challenge.
    const std::uint32_t type = message ? read32(*message, 8) : 0;
    if (type == 1) {
        // The challenge: extended security and the target information (the domain, also the
        // target's name), which make the client answer with NTLMv2.
        Challenge nonce;
        // A fresh nonce for each type 1; a second one on the same connection replaces the stored
        // nonce.
        RAND_bytes(nonce.data(), static_cast<int>(nonce.size()));
        challenges_[request.connection] = nonce;
        const Bytes target = utf16(account_.domain);
        Bytes information;
        append16(information, 2);  // the domain's NetBIOS name
        append16(information, static_cast<std::uint16_t>(target.size()));
        information += target;
        append32(information, 0);  // the list's end
        // The payload starts at 48: signature 8, type 4, target buffer 8, flags 4, nonce 8, zeros
        // 8, info buffer 8. With domain "TEST", the target takes 8 bytes at 48 and the info 16
        // bytes at 56.
        Bytes out(kSignature);
        append32(out, 2);
        append16(out, static_cast<std::uint16_t>(target.size()));
        append16(out, static_cast<std::uint16_t>(target.size()));
        append32(out, 48);
        append32(out, kUnicode | kRequestTarget | kNTLM | kTargetIsDomain | kExtendedSecurity | kTargetInfo);
        out.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
        out.append(8, '\0');
        append16(out, static_cast<std::uint16_t>(information.size()));
        append16(out, static_cast<std::uint16_t>(information.size()));
        append32(out, static_cast<std::uint32_t>(48 + target.size()));
        out += target + information;
        return challenge(platform::bytes::base64Encode(out));
    }
    const auto issued = challenges_.find(request.connection);
    // A type 3 with no stored nonce gets a bare challenge. The nonce is erased whatever the
    // outcome, so each one can be answered once.
    if (type == 3 && issued != challenges_.end()) {
        std::string who;
        const bool right = verify(*message, issued->second, who);
        challenges_.erase(issued);
        // The name stays empty when verify gives up before reading it, which gives " refused".
        verdicts_.push_back(who + (right ? " accepted" : " refused"));
        if (right) {
            admitted_.insert(request.connection);
            return std::nullopt;
        }
    }
    return challenge("");
}

bool NTLMGate::verify(std::string_view message, const Challenge& challenge, std::string& who) const {
    // Sixty-four bytes reach the flags word at offsets 60 to 63.
    if (message.size() < 64) return false;
    const bool unicode = (read32(message, 60) & kUnicode) != 0;
    // The buffers at 20, 28 and 36 hold the NT response, the domain and the user.
    const auto answer = field(message, 20), domain = field(message, 28), user = field(message, 36);
    if (!answer || !domain || !user) return false;
    const std::string domainName = text(*domain, unicode), userName = text(*user, unicode);
    who = domainName + "\\" + userName;
    // NTLMv2: a 16-byte proof, then the client's blob (version 1, time, its own nonce, the target
    // information); the proof is keyed by the user's and domain's names and the password's hash.
    if (answer->size() < 16 + 28 || (*answer)[16] != 1 || (*answer)[17] != 1) return false;
    // The names match without regard to case, but the key below upper-cases only the user name and
    // keeps the domain as it was sent.
    if (strcasecmp(userName.c_str(), account_.username.c_str()) != 0 ||
        strcasecmp(domainName.c_str(), account_.domain.c_str()) != 0)
        return false;
    const std::array<std::uint8_t, 16> passwordHash = md4(utf16(account_.password));
    // key = HMAC-MD5(MD4(UTF-16 password), UTF-16(upper(user) + domain)).
    const Bytes key = hmacMD5(std::string_view(reinterpret_cast<const char*>(passwordHash.data()), 16),
                              utf16(upper(userName) + domainName));
    // The expected proof is the HMAC under that key of the stored nonce followed by the client's
    // blob.
    const Bytes proof =
        hmacMD5(key, Bytes(reinterpret_cast<const char*>(challenge.data()), challenge.size()) +
                         Bytes(answer->substr(16)));
    // A comparison whose time does not depend on where the bytes differ.
    return CRYPTO_memcmp(proof.data(), answer->data(), 16) == 0;
}

}  // namespace testsupport
