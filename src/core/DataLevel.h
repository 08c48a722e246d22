#pragma once
// The program's data level: the format version it writes into the Global
// element of every data file it saves, shown as "Data Level 5.0", and the one
// a file's own level is judged newer than. The program's version is the same.

inline constexpr int kDataLevelMajor = 5;
inline constexpr int kDataLevelMinor = 0;
