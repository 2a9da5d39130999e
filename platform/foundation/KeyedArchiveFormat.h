#pragma once

namespace platform::keyed_archive {

// The archive is a binary property list:
//   {"$archiver": "KeyedArchiver", "$version": 2, "$objects": [object...], "$top": {key: entry...}}
// An object is {"$class": name, "$keys": {key: entry...}}, stored once however often it is reached.
// An entry is a boolean, number, string, data or date as itself, an array of entries, or a dictionary
// with exactly one of these keys:
//   "$null": true                      a null
//   "$decimal": "12.50"                an exact decimal, as its text
//   "$dictionary": {key: entry...}     a dictionary
//   "$ref": n                          the object at index n of "$objects"
//
// Version 1 archives, still read, have no "$objects": an entry is a plain property-list value, an
// object written in place, or an array of objects; they hold no nulls and no decimals.
inline constexpr const char* kArchiverKey = "$archiver";
inline constexpr const char* kArchiverName = "KeyedArchiver";
inline constexpr const char* kVersionKey = "$version";
inline constexpr int kVersion = 2;
inline constexpr int kFirstVersion = 1;
inline constexpr const char* kObjectsKey = "$objects";
inline constexpr const char* kTopKey = "$top";
inline constexpr const char* kClassKey = "$class";
inline constexpr const char* kFieldsKey = "$keys";
inline constexpr const char* kNullKey = "$null";
inline constexpr const char* kDecimalKey = "$decimal";
inline constexpr const char* kDictionaryKey = "$dictionary";
inline constexpr const char* kReferenceKey = "$ref";

}  // namespace platform::keyed_archive
