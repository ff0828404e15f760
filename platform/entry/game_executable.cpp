// The game executable is the game library and the process entry; WinMain
// lives in the game's media layer.
