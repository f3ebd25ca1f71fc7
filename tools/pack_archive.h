// Packs a folder of assets into a zip archive the game can read in place of the folder.
#pragma once

#include <string>

// Writes every regular file under `directory` (names relative to it, '/'-separated, in sorted order)
// into a new zip archive at `archivePath`, deflated, with one fixed timestamp, so the same files
// always give the same bytes. Returns false, after saying why on stderr, on any failure, and then
// leaves no archive at `archivePath` (nor the one that was there before).
bool writePackArchive(const std::string& directory, const std::string& archivePath);
