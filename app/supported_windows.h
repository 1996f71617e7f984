#pragma once

// Every path and text goes through the A functions as UTF-8, which Windows grants a program from
// Windows 10 version 1903 on. On an older Windows a game folder outside its code page would break
// the update halfway, so the program refuses to start there: it tells the player why and returns
// false, before it has read a setting, written a file or made a connection.
[[nodiscard]] bool RunsOnSupportedWindows();
