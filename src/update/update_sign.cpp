// update-sign: the publisher's side of the signatures of the published files.
//   update-sign keygen SECRET   makes a key pair, stores the secret key in SECRET (mode 0600)
//                               and prints the "key=" line for update.cfg
//   update-sign sign SECRET FILE  writes FILE.sig, the 64-byte Ed25519 signature of FILE
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Appends the whole file to out and retries reads interrupted by a signal; it returns true only
// when reading ended at end of file, and false on an open or read error.
bool readAll(const char* path, std::string& out) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
}

// Creates or truncates the file, refusing a symbolic link as the last path component; mode applies
// only when the file is created, and a short write or a failed close both give false.
bool writeNew(const std::string& path, std::string_view bytes, mode_t mode) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::close(fd) == 0 && ok;
    return ok;
}

int usage() {
    std::fputs("usage: update-sign keygen SECRET | update-sign sign SECRET FILE\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // libsodium must be initialised before any key or signature call.
    if (sodium_init() < 0) return 1;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "keygen" && argc == 3) {
        unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
        unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(publicKey, secretKey);
        const bool ok =
            writeNew(argv[2], {reinterpret_cast<char*>(secretKey), sizeof secretKey}, 0600);
        // The secret key is wiped from the stack whether or not writing it succeeded.
        sodium_memzero(secretKey, sizeof secretKey);
        if (!ok) {
            std::perror(argv[2]);
            return 1;
        }
        char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
        // Prints the public key as 64 lower-case hex digits, the form parsePublicKey reads from
        // the "key=" line.
        sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);
        std::printf("key=%s\n", hex);
        return 0;
    }
    if (command == "sign" && argc == 4) {
        std::string secret;
        std::string file;
        // Only a file of exactly crypto_sign_SECRETKEYBYTES bytes is taken as a secret key.
        if (!readAll(argv[2], secret) || secret.size() != crypto_sign_SECRETKEYBYTES) {
            std::fprintf(stderr, "%s: not a secret key\n", argv[2]);
            return 1;
        }
        if (!readAll(argv[3], file)) {
            std::perror(argv[3]);
            return 1;
        }
        unsigned char signature[crypto_sign_BYTES];
        // The signature is detached, so the ".sig" file holds only the crypto_sign_BYTES of
        // signature and not the signed file.
        crypto_sign_detached(signature, nullptr,
                             reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                             reinterpret_cast<const unsigned char*>(secret.data()));
        // The secret copy is wiped as soon as signing is done, before any write can fail.
        sodium_memzero(secret.data(), secret.size());
        const std::string out = std::string(argv[3]) + ".sig";
        if (!writeNew(out, {reinterpret_cast<char*>(signature), sizeof signature}, 0644)) {
            std::perror(out.c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
