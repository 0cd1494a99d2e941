// The progress line on standard error: rewritten in place on a terminal,
// one line per stage of the work anywhere else (a log stays short).
#pragma once

#include <string>

void StartProgress(int total_steps);
void ShowProgress(const std::string& stage, const std::string& item);  // one step done
void EndProgress();
