// The run of the CNAB 240 return readers that judge the kind of file they
// read (HSBC, Itaú, Santander). It is the generic run with a bank's rules in
// one table (RegrasBanco): the segments and their positions, the key rule and
// lookup tag, and four steps named by what they decide (the header, the
// judgement of a record, the state of a row, the window at the end). Each
// bank's file holds only its table and those steps.
//
// Decisions a reader of this code would question:
// - As in the generic run, the records are read first, their keys looked up
//   in chunks, then the rows filled in the file's order; a record is judged
//   (kind of file, caption) in that order just before its row, found or not,
//   so a stop leaves the window as the records before it set it.
// - The first line is the file header: read for the bank's header rule and
//   never taken as a record.
// - A blank payment date is judged like any other; an "OK" row needs a valid
//   date (a stop naming the line), a rejected row does not.
// - A run that stops or refuses its file leaves b_processa disabled.
#pragma once

#include "payment_return/retorno_comum.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <span>

class TF_Processar_Retorno;

namespace kf::payment_return::banco {

// A segment as a bank reads it: the common fields, the amount of the
// document where it differs from the amount paid (`campos.valor`), and, where
// an amount is a whole part and two cent digits, the cents.
struct SegmentoBanco {
    comum::Segmento campos;
    comum::Posicoes valorDocumento; // none: the amount paid
    comum::Posicoes centavos;       // set: the amounts are whole parts of these cents
};

// Whether the fields of a segment that carry its values (key, name, amounts,
// dates, codes) lie apart: a table that puts two of them on one column fails
// to compile. A field given twice (one date for two columns) is one field.
constexpr bool separados(comum::Posicoes a, comum::Posicoes b)
{
    return a.primeira == 0 || b.primeira == 0 || (a.primeira == b.primeira && a.ultima == b.ultima)
           || a.ultima < b.primeira || b.ultima < a.primeira;
}
constexpr bool camposSeparados(std::span<const SegmentoBanco> segmentos)
{
    for (const SegmentoBanco& s : segmentos) {
        const comum::Posicoes campos[] = {s.campos.documento, s.campos.fornecedor, s.campos.valor, s.valorDocumento,
                                          s.centavos, s.campos.vencimento, s.campos.pagamento, {231, 240}};
        for (size_t i = 0; i < std::size(campos); ++i)
            for (size_t j = i + 1; j < std::size(campos); ++j)
                if (!separados(campos[i], campos[j]))
                    return false;
    }
    return true;
}

// The occurrence codes a record carries, as the bank reads them.
struct Ocorrencias {
    std::array<QString, 5> codigos;
    int quantas = 0;
    bool tem(QLatin1StringView codigo) const;
};

enum class Situacao { Pago, Agendado, Rejeitado };

// What a run keeps between records.
struct Estado {
    int tipoArquivo = 0;              // HSBC: position 181 of the header
    bool pagamento = false;           // a record carried "00"
    bool rejeicaoAgendamento = false; // a scheduling was rejected
};

struct RegrasBanco {
    std::span<const SegmentoBanco> segmentos{};
    // The lookup's tag, the "J" record "52" rule and the key rule.
    PerfilRetorno perfil{};
    // Segment O reads the agency and account of its bar code for this bank.
    QString bancoComConta{};
    // Code fields read, from 231-232 on.
    int ocorrencias = 5;
    // Batches of this service type (positions 10-11) are transfers, looked
    // up by `chaveTransferencia` whatever the segment; TIPO "T", TIPO_DOCUMENTO
    // the service type. Empty: no transfers, TIPO "D", TIPO_DOCUMENTO "00".
    QByteArrayView servicoTransferencia{};
    comum::Posicoes chaveTransferencia{};

    // The steps; a step a bank does not name is not taken.
    // Before the table is emptied.
    void (*inicia)(TF_Processar_Retorno& form) = nullptr;
    // On the first line, once the file is read: may set the kind of file or
    // refuse the file.
    void (*cabecalho)(TF_Processar_Retorno& form, QByteArrayView linha, Estado& estado) = nullptr;
    // Each taken record, in order, before its row.
    void (*julga)(TF_Processar_Retorno& form, const Ocorrencias& oc, Estado& estado) = nullptr;
    // The state of a found record whose payment date is not "00000000" (required).
    Situacao (*situacao)(const Ocorrencias& oc, Estado& estado) = nullptr;
    // After the last row (required).
    void (*conclui)(TF_Processar_Retorno& form, const Estado& estado) = nullptr;
};

void processaRetornoBanco(TF_Processar_Retorno** formRetorno, const RegrasBanco& regras);

// The first reading alone (what the benchmark measures): the records taken.
int registrosTomadosBanco(QByteArrayView bytes, const RegrasBanco& regras);

// The readers' rules.
const RegrasBanco& regrasHSBC();
const RegrasBanco& regrasItau();
const RegrasBanco& regrasSantander();

} // namespace kf::payment_return::banco

namespace kf::payment_return {

void ProcessaRetornoHSBC(TF_Processar_Retorno** formRetorno);
void ProcessaRetornoItau(TF_Processar_Retorno** formRetorno);
void ProcessaRetornoSantander(TF_Processar_Retorno** formRetorno);

} // namespace kf::payment_return
