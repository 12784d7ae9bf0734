// The duplicatas of invoiced titles on pre-printed forms: Crestfield's job
// writes one print file of 36-line blocks for the printer port, Belvarina's
// prints each duplicata as a text-printer job of its own. Both work on the
// host's invoice window (TF_Nota_Faturada) and mark a printed duplicata "I".
//
// Decisions a reader might question:
// - Neither job commits. Crestfield's marks are one unit of work (a
//   savepoint in the host's transaction) made final only after the file was
//   handed to the printer port; a failure anywhere leaves every title as it
//   was. Belvarina marks a title only after its own job was handed over.
// - "Dup.txt" is written into the per-user private folder, never into the
//   shared current directory.
// - The marchant duplicata SQL serves the call that needs it; the window's
//   SQL_Duplicata keeps the host's text.
// - A registration number without digits stops Belvarina's job with the
//   title's number in the message, not with a bare conversion error.
#pragma once

#include <QString>
#include <QStringList>

class TF_Nota_Faturada;

namespace kf::boleto_issuing {

void ImprimeDuplicataCrestfield(TF_Nota_Faturada** formNota);
void ImprimeDuplicataBelvarina(TF_Nota_Faturada** formNota);

// "12.345.678/0001-95" and "123.456.789-09" from the digits of the text,
// padded with leading zeros; both also leave the result in their argument.
// Raise the conversion error for a text without digits or with too many.
QString FormataCNPJ(QString& texto);
QString FormataCPF(QString& texto);

// The 36 lines of one Crestfield duplicata, as written before CR LF.
struct DuplicataCrestfield {
    QString dataEmissao, notaSaida, valor, numeroTitulo, dataVencimento;
    QString razaoSocial, endereco, descricao, uf, cep, cgc, inscricaoEstadual;
    QString extenso1, extenso2, extenso3;
};
QStringList linhasCrestfield(const DuplicataCrestfield& d);

} // namespace kf::boleto_issuing
