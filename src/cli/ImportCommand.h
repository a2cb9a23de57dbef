#pragma once

struct CommandArguments;

// "import DATABASE (--list FILE [--field N] | --scan FOLDER [--grouped]) [--download quick|full|none]
// [--definitions FILE]": titles of a list or video files of a folder are staged, cleaned with the
// collection's title-cleaning list, associated where the match is safe and stored; titles without a
// safe match are stored as "No Match" entries. Returns the exit
// status.
int ImportCommand(const CommandArguments &arguments);
