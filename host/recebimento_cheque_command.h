// The cheque and conversion roads of kepra-host recebimento, the promissory
// notes of a conversion, and kepra-host leitor-cheque.
//   recebimento baixa --tipo-baixa <C> --titulos ... (--cheque banco:agência:conta:número:valor:vencimento ... |
//       --cmc7 "<packet>") [--conta NUM]
//       one cheque per --cheque (or the reader's packet, valued at the receipt's total), then OK;
//       prints "cheque <key> ..." per cheque.
//   recebimento baixa --tipo-baixa <V> --titulos ... --destino valor:vencimento ...
//       one new title per --destino, then OK; prints "titulo <key> <valor>" per title and "conversao <key>".
//   recebimento nota-promissoria --conversao N --pdf F
//       the notes of the conversion's new titles into F; prints the pages.
//   leitor-cheque --porta <device> [--espera S]
//       opens the reader with the station's settings on that device and
//       prints the fields of the first packet read.
#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace kf::host {

// The options these roads add to recebimento baixa (name -> values; -1 many).
const QHash<QString, int>& aridadeChequeConversao();

// Plays the cheque or conversion window (the real controls) while it lives (the receipt's
// "Baixar" runs meanwhile); `feito` once OK posted, `recusado` on a refusal.
class JogoChequeConversao {
public:
    JogoChequeConversao(const QHash<QString, QStringList>& opcoes, QTextStream& out, bool& recusado, bool& feito);
    ~JogoChequeConversao();
    JogoChequeConversao(const JogoChequeConversao&) = delete;
    JogoChequeConversao& operator=(const JogoChequeConversao&) = delete;

private:
    // What the pending play is tied to: gone with this object, it never runs late.
    std::unique_ptr<QObject> contexto_;
};

int runNotaPromissoria(const QHash<QString, QStringList>& opcoes, QTextStream& out, QTextStream& err);
int runLeitorChequeCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace kf::host
