#pragma once
// The entry of the windows' library (WindowsMain.cpp): the whole program as
// its main function was, called by the front with the process's arguments.
// The front finds it by this name after loading the library.

extern "C" int orvintaleWindowsMain(int argc, char** argv);

inline constexpr const char* kWindowsEntryName = "orvintaleWindowsMain";
