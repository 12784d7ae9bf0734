// The fillers: one title written into its layout before it is previewed,
// printed, rendered or turned into an image. PrepararBoleto fills TBoleto
// for any bank with the per-bank rules; PrepararBoleto021, PrepararBoleto104
// and PrepararBoletoSemRegistro fill their layouts for their one bank. They
// share the steps (check, working texts, instruction lines, title, the four
// sections) and differ where their layouts print differently.
//
// Decisions a reader may question:
// - Formats are Brazilian on any machine: dates dd/mm/yyyy, amounts
//   "1.234,50" and "R$ 1.234,50" (exact, from the amount's cents), upper case
//   by the Brazilian locale's rules, which keep accents.
// - The guarantor's number follows its registration kind, as the payer's
//   does ("CPF: " and the CPF mask for a person).
// - PrepararBoleto021 reads the bar code before its ASBACE key lines, so all
//   three show this title's key.
// - Bank 212's logo is brought to the top in the ficha de compensação too:
//   there its name box is opaque and emptied and would hide it.
#pragma once

#include "boleto_engine/blModelo.h"
#include "boleto_engine/output/blLayouts.h"
#include "core/report/report.h"

namespace kf::boleto::saida {

void PrepararBoleto(report::Report& boleto, TblTitulo& titulo);
void PrepararBoleto021(report::Report& boleto, TblTitulo& titulo);
void PrepararBoleto104(report::Report& boleto, TblTitulo& titulo);
void PrepararBoletoSemRegistro(report::Report& boleto, TblTitulo& titulo);

// The filler of the layout.
void preencher(Layout layout, report::Report& boleto, TblTitulo& titulo);

// The lines of the payer's receipt's instruction memo, as printed.
QStringList instrucoesImpressas(report::Report& boleto);

// Formats of the printed boleto.
QString dataBoleto(const QDate& data);          // "" for no date
QString valorBoleto(const TblMoeda& valor);     // "1.234,50"
QString reaisBoleto(const TblMoeda& valor);     // "R$ 1.234,50"
QString maiusculas(const QString& texto);       // accents kept
QString inscricao(const TblPessoa& pessoa);     // "CPF: ...", "CNPJ: ..." or the number

} // namespace kf::boleto::saida
