// The tabs of the payable-title detail window driven from kepra-host
// titulo-pagar, as a user drives them:
//   titulo-pagar parcelas --chave K --quantidade n [--dias d | --dia-fixo | --data-fixa]
//       [--inicio dd/mm/aaaa] [--previsao LOCAL:dd/mm/aaaa]
//       "G&erar Parcelas": the window with those choices, "&OK" confirmed;
//       prints "<key>\t<number>\t<due date>\t<amount>" per instalment.
//   titulo-pagar rateio --chave K (--linha EMPENHO:OBJETO:VALOR ... | --tabela T)
//       each line typed into the line dialog of the detail's cost tab
//       ("A&diciona", amount, commitment and object left in turn, "&Grava"),
//       or the apportionment table typed into the tab's table field and
//       its apply button pressed (the right to add lines checked first, the
//       question answered from KF_BATCH_ANSWERS, yes by default); prints
//       the title's lines
//       "<commitment>:<cost object>:<amount>".
//   titulo-pagar ocorrencia --chave K (--tipo T [--complemento X] [--observacao O] | --exclui ID)
//       an occurrence typed into the detail's occurrence dialog, or the
//       history row deleted by the tab's "Exclui" (its confirmation from
//       KF_BATCH_ANSWERS); prints the title's history "<id>\t<type>\t
//       <complement>" and "titulo\t<number>\t<due date>" as re-read.
//   titulo-pagar historico --chave K --pdf F
//       the payment-history tab's "Im&prime", the report written to F;
//       prints the tab's summary lines "<caption>\t<amount>" (an advance's
//       totals too), the rows of the advance grids "Tipo Baixa\t<key>\t
//       <number>\t<paid>" (payments made with this advance) and "Títulos de
//       Adiantamento\t<advance key>\t<number>\t<paid>" (advances that paid
//       this title) while their tabs show them, and "pdf\t<pages>".
//   titulo-pagar anexo --chave K (--arquivo F --descricao D | --abre ID)
//       the attachments tab's "&Adiciona" with its dialog: the file chooser
//       answered F (through KF_BATCH_FILES, the dialogs played by the batch
//       message service), the description typed, "&Grava" (prints
//       "<id>\t<name>"); or a click on the file name of the title's row ID,
//       which writes the file into the private folder and opens it (prints
//       its path; batch mode launches nothing).
// Exit codes as titulo-pagar's: 0 done, 1 refused (the message on standard
// error, nothing written), 2 bad usage.
#pragma once

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace kf::host {

// The sub-command's exit code, or nothing when `sub` is not a tab's.
std::optional<int> runTituloPagarAbaCommand(const QString& sub, const QStringList& args, QTextStream& out,
                                            QTextStream& err);

// The usage lines of the tabs' sub-commands.
extern const char* const kUsoAbasTituloPagar;

// Prints the title's cost lines as stored, "<commitment>:<cost object>:<amount>"
// a line each in the order they were made.
void ImprimeLinhasDeCusto(qint64 chave, QTextStream& out);

} // namespace kf::host
