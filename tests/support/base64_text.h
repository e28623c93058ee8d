// Reading the base64 that picture protocols carry, for tests that check the pixels sent.
#pragma once

#include <string>

// The bytes `text` encodes; padding and any byte outside the alphabet are passed over.
std::string decodeBase64(const std::string& text);
