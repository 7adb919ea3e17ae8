// What the two benchmark programs share: a real-shaped character with a full slot table, a scratch
// current folder for the files and the backup, the program run on whichever host is installed,
// and the table of figures printed after Google Benchmark's own report. Every figure is the median
// real time of the repetitions, so one run gives each operation beside its floor or its goal.
#pragma once

#include "document/character_image.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// A level-7 thief whose 37 item slots all name records of a table at the end of the body.
CharacterImage BenchCharacter();

// Makes a fresh folder under TMPDIR (or /tmp), makes it the current folder, and returns its path.
std::string EnterScratchFolder();

// Leaves the folder and removes it with everything in it.
void RemoveScratchFolder(const std::string& path);

// Writes bytes whole to path; false when that failed.
bool PutFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Runs the program (WinMain) with commandLine on the installed host and returns its exit code; the
// caller has queued, through its host, the person's input that runs the benchmarks.
int RunProgram(const std::string& commandLine);

// One line of the table: an operation measured against a floor measured in the same run
// (ratio goal) or against a fixed time (goal in microseconds); a goal of 0 is measured only, or
// with a floor shows the ratio for reference.
struct Figure {
  const char* what;   // shown text
  const char* name;   // the benchmark's name
  const char* floor;  // the floor benchmark's name, or nullptr
  double goal;        // the largest ratio, or with no floor the largest time in microseconds
};

// Google Benchmark's console report, keeping each benchmark's median (or only) real time.
struct MedianReporter : benchmark::ConsoleReporter {
  void ReportRuns(const std::vector<Run>& runs) override;
  std::vector<std::pair<std::string, double>> microseconds;
};

// Prints the table of figures and returns how many missed their goal.
int PrintFigures(const char* title, const std::vector<Figure>& figures, const MedianReporter& medians);
