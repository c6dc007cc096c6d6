#pragma once
// Lines for the person who runs the player, apart from its log: on the error stream after the
// player's name, where the refusals of a bad command line go too. The log on standard output can
// run to many lines a second, and why a run did not start or ended must not be lost among them.

#include <string>

// Writes "vemta-player: " and the line to the error stream.
void TellPlayerUser(const std::string& line);
