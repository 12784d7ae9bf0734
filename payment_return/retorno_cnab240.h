// The CNAB 240 payment return readers: the generic reader, Banco do Brasil's
// (the same reader), Bradesco's and Real's. One run serves all four; what
// differs between them is a profile of named settings (PerfilRetorno), each
// with the generic reader's value as its default.
//
// Decisions a reader of this code would question:
// - The file is read whole and cut by the one line source of the bank files
//   (CR LF, LF or CR; numbered from 1). A line over 64 KiB is no return file.
// - The run reads the taken records first, then looks their keys up in
//   chunks of a fixed size with one statement text for every chunk (the last
//   chunk repeats a key), then fills the rows in the file's order: the rows
//   are exactly those one lookup per record gives (a key twice gives two
//   rows, an unknown key a gap in ID). A failing lookup stops the run with
//   the database's message; it never counts as "not found".
// - A key written "T" + number is a transfer (generic, Banco do Brasil,
//   Bradesco): looked up among the transfers only, listed with TIPO "T".
//   Real's file carries bare keys; a bare key that is both a title's item and
//   a transfer of the same batch stops the run on its line as ambiguous.
// - A stop names its line ("Linha <n>: " + the conversion error's text); the
//   row being filled is cancelled, the rows before stay, and b_processa
//   stays disabled (it is disabled while a run works).
// - When the N - 2 limit ends the reading with a taken detail record still
//   unread, the run stops naming that line instead of showing a short table.
#pragma once

#include "core/db/dataset.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class TF_Processar_Retorno;

namespace kf::payment_return {

// How a "J" record is told to be the optional boleto record "52".
enum class Registro52 {
    BrancoE52,  // blank position 15 and "52" at 18-19 (generic)
    So52,       // "52" at 18-19 alone (Bradesco)
    Nenhum,     // every "J" is taken (Real)
};

// How the document-number field becomes the lookup key.
enum class ChaveDocumento {
    Digitos,      // its digits; none: no key; NUMERO_PAGAMENTO the digits as written
    DigitosOuZero,// its digits, none giving 0; NUMERO_PAGAMENTO the number in plain form
    CampoInteiro, // the whole trimmed field as a number; NUMERO_PAGAMENTO the field
};

enum class RegraSituacao {
    Modelo, // D "00000000" or blank: nothing; "00" OK 0; "BD" OK 1; else REJEITADO 0
    Real,   // D "00000000": nothing; "00"/"BD" OK (BD scheduled); else REJEITADO
};

struct PerfilRetorno {
    QString tagItem = QStringLiteral("/*PRG #8027*/");
    bool pulaPrimeiraLinha = false;
    Registro52 registro52 = Registro52::BrancoE52;
    ChaveDocumento chave = ChaveDocumento::Digitos;
    // Segment A's amount and payment date: the scheduled ones (120-134,
    // 94-101) instead of the effective ones (163-177, 155-162).
    bool segmentoAAgendado = false;
    RegraSituacao situacao = RegraSituacao::Modelo;
    // "T" + number is a transfer's key; without it, a bare key found among
    // the items and the transfers of one batch is ambiguous.
    bool chaveComTipo = true;
    // Keys per lookup statement.
    int chavesPorConsulta = 250;
};

PerfilRetorno perfilCNAB240();
PerfilRetorno perfilBradescoCNAB240();
PerfilRetorno perfilReal();

// The key of a document-number field (trimmed bytes), by the profile's rule.
struct Chave {
    enum class Tipo { Nenhuma, Item, Transferencia } tipo = Tipo::Nenhuma;
    qint64 numero = 0;
};
Chave chaveDoDocumento(QByteArrayView campo, const PerfilRetorno& perfil);

// The first reading alone, over a file's bytes: the detail records the
// profile takes (what the benchmark measures); the stops of that reading
// throw as in a run.
int registrosTomados(QByteArrayView bytes, const PerfilRetorno& perfil);

// The run of one reader on the window the host's variable holds.
void processaRetorno(TF_Processar_Retorno** formRetorno, const PerfilRetorno& perfil);

void ProcessaRetornoCNAB240(TF_Processar_Retorno** formRetorno);
void ProcessaRetornoBrasil(TF_Processar_Retorno** formRetorno);
void ProcessaRetornoBradescoCNAB240(TF_Processar_Retorno** formRetorno);
void ProcessaRetornoReal(TF_Processar_Retorno** formRetorno);

} // namespace kf::payment_return
