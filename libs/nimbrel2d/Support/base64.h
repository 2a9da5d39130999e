#pragma once

namespace nimbrel2d {

/// Decodes standard Base64 into *out, a malloc'd buffer the caller frees with free(). Characters outside
/// the alphabet (line breaks, blanks) are skipped and "=" ends the input; an unfinished group without
/// padding is dropped. Returns the decoded length; on malformed input logs "Base64Utils: error decoding"
/// and returns 0 with *out nullptr.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

}  // namespace nimbrel2d
