// Command-line front of the boleto engine: `kepra-host boleto [Name=value ...]
// [--pdf <file>] [--gerar-pdf [--operacao <text>] [--origem <text>]]
// [--imagem <png>] [--ficha <png>] [--agora "dd/mm/yyyy hh:mm:ss"]`. Builds a
// title from property paths of the model (for example
// Cedente.ContaBancaria.Banco.Codigo=237). Without an output option it prints
// one JSON object with the bank, the nosso número, the free field, the
// factor, the bar code and the typeable line. --pdf writes the boleto's PDF
// to the file; --gerar-pdf runs TblTitulo::GerarPDF (operation "X" and origin
// "A" unless given) and prints the path, then the instruction lines;
// --imagem and --ficha write the boleto's images; --agora fixes the clock.
// The output options need the boleto output installed (kepra-host does).
//
// Exit codes: 0 success; 1 the engine refused (its message on err); 2 a path,
// value or option is wrong.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kf::boleto {

int runBoletoCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::boleto
