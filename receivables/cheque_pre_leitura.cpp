// The cheque reader's line (cheque_pre_leitura.h).
#include "receivables/cheque_pre_leitura.h"

#include "core/util/string_utils.h"

namespace kf::receivables {

namespace {

// Cuts a reader's line into a cheque's fields by fixed character positions and refuses a line
// above the size limit before it touches the result.
constexpr int kMaximoLinha = 1024;

// Field positions on the CMC-7 line, 1-based and inclusive.
struct Posicao {
    QString LeituraCheque::*campo;
    int primeiro, ultimo;
};
constexpr Posicao kPosicoes[] = {
    {&LeituraCheque::banco, 1, 3},
    {&LeituraCheque::agencia, 4, 7},
    {&LeituraCheque::cheque, 12, 17},
    {&LeituraCheque::conta, 24, 29},
};

} // namespace

bool LeCheque(const QString& pacote, LeituraCheque& leitura)
{
    if (pacote.size() > kMaximoLinha)
        return false;
    const QString linha = RemoveCaracteresInvalidos(pacote);
    // For the cheque number, positions 12 to 17 become mid(11, 6). On a short line mid() returns
    // what is left, or an empty string, so no length check is needed.
    for (const Posicao& p : kPosicoes)
        leitura.*p.campo = linha.mid(p.primeiro - 1, p.ultimo - p.primeiro + 1);
    leitura.codigoBarra = linha;
    return true;
}

QString InicioPacoteCheque() { return QStringLiteral("\x02<"); }
QString FimPacoteCheque() { return QStringLiteral(":\x03"); }

} // namespace kf::receivables
