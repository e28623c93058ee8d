// The short alias of a long file name: a DOS name computed from the name's bytes, unique within one directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 32-bit FNV-1a over the bytes: offset basis 2166136261, prime 16777619,
// each byte XORed in before the multiplication.
uint32_t fnv1aHash(std::string_view bytes);

// The alias a name is given when nothing in its directory holds it yet: up
// to two ASCII letters or digits of the name without its last four bytes
// (its ".gif"), upper-cased; '~'; the hash modulo 36^5 as five base-36
// digits 0-9A-Z; ".GIF". "holiday photo 2023.gif" gives "HO~VHZCW.GIF".
std::string shortAlias(std::string_view longName);

struct AliasedName {
  std::string name;   // the long name, as on disk
  std::string alias;  // its alias, unique in the directory
};

// The aliases of one directory's long names. The names are taken in byte
// order; an alias that equals, ASCII case aside, one of `dosNames` or one
// given before takes the next tag (modulo 36^5) until it is free. So the
// result, in byte order of the names, does not depend on the order in which
// the directory lists them. Duplicate names are given one alias.
std::vector<AliasedName> assignAliases(std::vector<std::string> longNames,
                                       const std::vector<std::string>& dosNames);
