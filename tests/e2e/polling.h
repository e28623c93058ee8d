// Polling until a condition holds, as every wait of the end-to-end tests does.
#pragma once

#include <chrono>
#include <functional>

// Tries `holds` at once, then every 20 ms until it holds (true) or
// `timeout` has passed (false).
bool pollUntil(const std::function<bool()>& holds,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
