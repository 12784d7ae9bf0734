// kepra-host leitor-codbar: the payment-modality window's bar-code reader on
// a given device, set by the station's peripheral parameters, reading one line
// for a row of the given paying bank and modality.
//
//   leitor-codbar --porta <device> --banco B --modalidade M [--leiaute L] [--empresa N] [--espera S]
//
// Prints "edit <name>" and "texto <line>" for the first line read. The layout
// defaults to the bank's LEIAUTE_PAGFOR, the company to 1. Exit 0 read, 1 refused or failed
// (no parameter row for the station, a port that does not open, a bank
// without a reader target, nothing read in S seconds), 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::host {

int runLeitorCodBarCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
