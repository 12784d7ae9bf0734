// The road of the commands that run library windows or their logic in the
// host's own process: the host's session opened, the library's database
// "Data_Base" attached to it for the work, detached afterwards; an error is
// written with its own message and the command answers 1 (a silent abort,
// a refusal already shown, answers 1 without text).
#pragma once

#include <QTextStream>

#include <functional>

namespace kf::host {

int NaSessaoDoHost(const std::function<int()>& trabalho, QTextStream& err);

} // namespace kf::host
