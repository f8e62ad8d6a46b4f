/*
 * Checks a detached Ed25519 signature over a whole file with libsodium, using the publisher's
 * 32-byte key.
 */
#include "update/signature_check.h"

#include <sodium.h>

namespace kartevo::update {

bool signatureValid(std::string_view fileBytes, std::string_view signature,
                    const std::optional<std::array<unsigned char, 32>>& publisherKey) {
    // These checks come before library setup, so a missing key or a wrong-length signature never
    // touches libsodium.
    if (!publisherKey || signature.size() != crypto_sign_BYTES) return false;
    // sodium_init may be called more than once. Only a negative result means the library could not
    // be set up.
    if (sodium_init() < 0) return false;
    // crypto_sign_verify_detached returns 0 only for a valid signature.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(fileBytes.data()),
                                       fileBytes.size(), publisherKey->data()) == 0;
}

}  // namespace kartevo::update
