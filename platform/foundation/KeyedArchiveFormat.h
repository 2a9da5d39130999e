#pragma once

namespace platform::keyed_archive {

// The archive is a binary property list:
//   {"$archiver": "KeyedArchiver", "$version": 1, "$top": {key: entry...}}
// where an entry is a plain value, an object {"$class": name, "$keys": {key: entry...}} or an
// array of objects. The reader knows from the call it makes which kind an entry must be.
inline constexpr const char* kArchiverKey = "$archiver";
inline constexpr const char* kArchiverName = "KeyedArchiver";
inline constexpr const char* kVersionKey = "$version";
inline constexpr int kVersion = 1;
inline constexpr const char* kTopKey = "$top";
inline constexpr const char* kClassKey = "$class";
inline constexpr const char* kFieldsKey = "$keys";

}  // namespace platform::keyed_archive
