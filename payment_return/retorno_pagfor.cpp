// The Bradesco PagFor payment return reader (see retorno_pagfor.h).
// Positions as the layout prints them, 1-based first and last column.
#include "payment_return/retorno_pagfor.h"

#include "core/app/errors.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/util/conversion_error.h"
#include "host/host_windows.h"
#include "payment_return/passos_retorno.h"
#include "payment_return/tabela_retorno.h"

namespace kf::payment_return {

namespace {

// Turns a PagFor return file into rows of the window's result table in four passes: the header
// sets the kind of file, the detail lines become Detalhe records with a lookup key, the keys are
// looked up together, and the found records are written in file order. Achados carries the lookup
// results from localiza to encontrado, which decides whether a record is listed. The header has to
// be read before rows are written, because ArquivoAgendamento chooses the codes that count as
// success. Detalhe holds a view into the file's bytes, so the bytes have to outlive the records.
const QString kTag = QStringLiteral("/*PRG# 7327*/");

// Header.
constexpr Posicoes kTipoArquivo{68, 68};
constexpr Posicoes kRemessa{106, 106};

// Detail.
constexpr Posicoes kCgc{3, 17};
constexpr Posicoes kFornecedor{18, 47};
constexpr Posicoes kBanco{96, 98};
constexpr Posicoes kAgencia{99, 103};
constexpr Posicoes kDigitoAgencia{104, 104};
constexpr Posicoes kConta{105, 117};
constexpr Posicoes kDigitoConta{118, 119};
// Column 120 has two uses: 'D' or 'T' there is a kind letter with the key in 121-135, anything
// else belongs to the key itself, which then starts at 120.
constexpr Posicoes kTipoChave{120, 120};
constexpr Posicoes kChaveComTipo{121, 135};
constexpr Posicoes kChaveSemTipo{120, 135};
constexpr Posicoes kVencimento{166, 173};
constexpr Posicoes kValorDocumento{195, 204}; // 195-202 units, 203-204 cents
constexpr Posicoes kValorPago{205, 219};      // 205-217 units, 218-219 cents
constexpr Posicoes kTipoDocumento{250, 251};
constexpr Posicoes kModalidade{264, 265};
constexpr Posicoes kPagamento{266, 273};
// Paired by index with kColunasOcorrencia, so both arrays need the same length: 279-280 fills IR1
// and 287-288 fills IR5.
constexpr Posicoes kOcorrencias[] = {{279, 280}, {281, 282}, {283, 284}, {285, 286}, {287, 288}};
constexpr Posicoes kNumeroTitulo{416, 450};

const char* const kColunasOcorrencia[] = {"IR1", "IR2", "IR3", "IR4", "IR5"};
const QByteArrayView kModalidadeBoleto = "30";

enum class Busca { Transferencia, Rastreamento, Item };

// One detail line and its key. Either numero or rastreamento is filled, as busca says; an empty
// numero means the key field is no number, and such a record is neither looked up nor listed.
struct Detalhe {
    int linha = 0;
    // Counted over all details before the lookups, so a record that is not found leaves a gap in
    // ID.
    int id = 0;
    QByteArrayView bytes;
    char tipo = ' '; // position 120
    Busca busca = Busca::Item;
    std::optional<qint64> numero; // transfer or item
    QString rastreamento;
};

// Keeps the kind letter out of the key: with 'D' in column 120 and "000000000001234" after it, the
// key is 1234. Boletos marked 'D' follow the same rule.
Posicoes campoDaChave(char tipo, Busca busca)
{
    if (busca == Busca::Transferencia || tipo == 'D')
        return kChaveComTipo;
    return kChaveSemTipo;
}

// ---- the header ----------------------------------------------------------

void leCabecalho(TF_Processar_Retorno& form, QByteArrayView bytes)
{
    const QByteArrayView cabecalho = primeiraLinha(bytes);
    if (caractere(cabecalho, kRemessa.primeira) == '0')
        recusaRemessa();
    // Kept on the form because aplicaSituacao and the last step of the run depend on it: 1 is a
    // scheduling file, any other number a payment file.
    form.ArquivoAgendamento = inteiroDoCabecalho(cabecalho, kTipoArquivo);
    form.Label8.Caption = form.ArquivoAgendamento == 1 ? QStringLiteral("Confirmação de Agendamento")
                                                       : QStringLiteral("Confirmação de Pagamentos");
}

// ---- the details -----------------------------------------------------------

std::vector<Detalhe> leDetalhes(QByteArrayView bytes)
{
    std::vector<Detalhe> detalhes;
    int i = 0;
    for (const LinhaArquivo& l : detalhesAteTrailer(bytes)) {
        Detalhe d;
        d.linha = l.numero;
        d.id = ++i;
        d.bytes = l.bytes;
        d.tipo = caractere(l.bytes, kTipoChave.primeira);
        // The 'T' test comes first, so a transfer is matched by its number even when its modality
        // is 30.
        d.busca = d.tipo == 'T'                                    ? Busca::Transferencia
                  : bruto(l.bytes, kModalidade) == kModalidadeBoleto ? Busca::Rastreamento
                                                                     : Busca::Item;
        const QByteArrayView chave = bruto(l.bytes, campoDaChave(d.tipo, d.busca));
        if (d.busca == Busca::Rastreamento)
            d.rastreamento = fixedwidth::decodeWindows1252(chave);
        else
            d.numero = chaveNumerica(chave);
        detalhes.push_back(d);
    }
    return detalhes;
}

// The lookup results. A boleto goes through three maps: tracking code to modality, modality to
// payment item, and item to itensDosBoletos. A nullopt in itemDaModalidade records that the query
// ran and gave no item.
struct Achados {
    std::map<qint64, Item> itens;
    std::map<qint64, Transferencia> transferencias;
    std::map<QString, QString> modalidades;
    // The payment item of each boleto's modality, as Q_LocalizaPagamento gives it.
    std::map<QString, std::optional<qint64>> itemDaModalidade;
    std::map<qint64, Item> itensDosBoletos;
};

// Q_LocalizaPagamento for one modality: its first row's item, left open.
std::optional<qint64> itemDoBoleto(TF_Processar_Retorno& form, const QString& modalidade)
{
    // The query belongs to the window and is reused for each modality; it is closed first so that
    // Open runs again with the new parameter.
    db::Query& q = form.Q_LocalizaPagamento;
    q.Close();
    q.ParamByName(QStringLiteral("id_titulo_pagar_modalidade"))
        .SetAsInteger(chaveNumerica(modalidade.toLatin1()).value_or(0));
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return chaveNumerica(q.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO")).AsString().toLatin1());
}

// Gathers the keys first, so the lookups take lists instead of one record at a time. The boletos'
// items need a second round, since they are known only once the tracking codes have given their
// modalities.
Achados localiza(TF_Processar_Retorno& form, const std::vector<Detalhe>& detalhes)
{
    std::vector<qint64> itens, transferencias;
    std::vector<QString> codigos;
    for (const Detalhe& d : detalhes) {
        if (d.busca == Busca::Rastreamento) {
            if (!d.rastreamento.isEmpty())
                codigos.push_back(d.rastreamento);
        } else if (d.numero) {
            (d.busca == Busca::Transferencia ? transferencias : itens).push_back(*d.numero);
        }
    }
    // The braces follow the member order of Achados; the last two maps start empty and are filled
    // below.
    Achados a{localizaItens(itens, kTag), localizaTransferencias(transferencias, kTag),
              localizaRastreamentos(codigos, kTag), {}, {}};
    std::vector<qint64> itensDosBoletos;
    // Codes that share a modality run the query once. The count test also sees entries holding
    // nullopt, so a modality without an item is not asked again.
    for (const auto& [codigo, modalidade] : a.modalidades) {
        if (a.itemDaModalidade.count(modalidade))
            continue;
        const std::optional<qint64> item = itemDoBoleto(form, modalidade);
        a.itemDaModalidade[modalidade] = item;
        if (item)
            itensDosBoletos.push_back(*item);
    }
    a.itensDosBoletos = localizaItens(itensDosBoletos, kTag);
    return a;
}

// What a found record lists: its modality and, for a boleto, its item.
struct Encontrado {
    QString modalidade;
    QString numeroPagamento;
};

// Decides from the maps alone; nullopt means no row. numeroPagamento is filled only for boletos,
// because escreveLinha takes the other numbers from the file.
std::optional<Encontrado> encontrado(const Detalhe& d, const Achados& a)
{
    switch (d.busca) {
    case Busca::Transferencia:
        if (d.numero && a.transferencias.count(*d.numero))
            return Encontrado{QStringLiteral("0"), {}};
        return std::nullopt;
    case Busca::Item: {
        if (!d.numero)
            return std::nullopt;
        const auto item = a.itens.find(*d.numero);
        if (item == a.itens.end())
            return std::nullopt;
        return Encontrado{item->second.modalidade, {}};
    }
    case Busca::Rastreamento: {
        const auto m = a.modalidades.find(d.rastreamento);
        if (m == a.modalidades.end())
            return std::nullopt;
        // The entry is there for each modality found: localiza stores one even when the query gave
        // no item.
        const std::optional<qint64> item = a.itemDaModalidade.at(m->second);
        if (!item)
            return Encontrado{m->second, QStringLiteral("0")};
        // An item already returned: the boleto was answered before.
        if (!a.itensDosBoletos.count(*item))
            return std::nullopt;
        return Encontrado{m->second, QString::number(*item)};
    }
    }
    return std::nullopt;
}

// ---- one row -------------------------------------------------------------------

bool contem(const QStringList& codigos, std::initializer_list<const char*> procurados)
{
    for (const char* p : procurados)
        if (codigos.contains(QLatin1String(p)))
            return true;
    return false;
}

// Returns whether the row is a rejected scheduling.
bool aplicaSituacao(LinhaRetorno& l, QByteArrayView linha, const QStringList& codigos, int arquivoAgendamento)
{
    const QByteArrayView p = bruto(linha, kPagamento);
    // Eight zeros leave SITUACAO and DATA_PAGAMENTO unset and do not count as a rejection,
    // whatever the codes are.
    if (p == "00000000")
        return false;
    bool ok = false;
    bool agendamentoRejeitado = false;
    // HF puts a record of a scheduling file under the payment rule, where it passes. In a file of
    // kind 1, BD gives OK, while BW alone gives REJEITADO and returns true. In a file of another
    // kind BW gives OK, while BD alone gives REJEITADO and returns false.
    if (arquivoAgendamento != 1 || codigos.contains(QLatin1String("HF"))) {
        ok = contem(codigos, {"BW", "HF"});
    } else {
        ok = contem(codigos, {"BD", "HA"});
        agendamentoRejeitado = !ok;
    }
    if (!ok) {
        l.texto("SITUACAO", QStringLiteral("REJEITADO"));
        l.data("DATA_PAGAMENTO", {});
        return agendamentoRejeitado;
    }
    l.texto("SITUACAO", QStringLiteral("OK"));
    l.data("DATA_PAGAMENTO", dataExigida(p, dataAAAAMMDD(p)));
    return false;
}

bool escreveLinha(db::Dataset& tabela, const Detalhe& d, const Encontrado& e, int arquivoAgendamento)
{
    const QByteArrayView linha = d.bytes;
    LinhaRetorno l(tabela);
    l.inteiro("ID", d.id);
    l.texto("CGC", texto(linha, kCgc));
    l.texto("FORNECEDOR", texto(linha, kFornecedor));
    l.texto("BANCO", texto(linha, kBanco));
    l.texto("AGENCIA", texto(linha, kAgencia));
    l.texto("DIGITO_AGENCIA", texto(linha, kDigitoAgencia));
    l.texto("CONTA_CORRENTE", texto(linha, kConta));
    l.texto("DIGITO_CONTA_CORRENTE", texto(linha, kDigitoConta));
    // Built from the columns just written, so it has to follow them. Zeros are kept:
    // "237/01234-5/0000000067890-1".
    l.texto("CAMPO_TOTAL", l.lido("BANCO") + QLatin1Char('/') + l.lido("AGENCIA") + QLatin1Char('-')
                               + l.lido("DIGITO_AGENCIA") + QLatin1Char('/') + l.lido("CONTA_CORRENTE")
                               + QLatin1Char('-') + l.lido("DIGITO_CONTA_CORRENTE"));
    const bool comTipo = d.tipo == 'D' || d.tipo == 'T';
    l.texto("NUMERO_PAGAMENTO", d.busca == Busca::Rastreamento
                                    ? e.numeroPagamento
                                    : texto(linha, comTipo ? kChaveComTipo : kChaveSemTipo));
    l.texto("TIPO", comTipo ? QString(QLatin1Char(d.tipo)) : QStringLiteral("X"));
    l.centavos("VALOR_DOCUMENTO", centavosDe(linha, kValorDocumento));
    l.centavos("VALOR_PAGAMENTO", centavosDe(linha, kValorPago));
    l.texto("TIPO_DOCUMENTO", texto(linha, kTipoDocumento));
    l.texto("FORMA_PAGAMENTO", texto(linha, kModalidade));
    // All five codes are collected before aplicaSituacao runs, because a success code counts in
    // whichever position it stands.
    QStringList codigos;
    for (size_t i = 0; i < std::size(kOcorrencias); ++i) {
        codigos << texto(linha, kOcorrencias[i]);
        l.texto(kColunasOcorrencia[i], codigos.back());
    }
    l.texto("NUMERO_TITULO", texto(linha, kNumeroTitulo));
    l.texto("ID_TITULO_PAGAR_MODALIDADE", e.modalidade);
    const QByteArrayView vencimento = bruto(linha, kVencimento);
    if (vencimento != "00000000")
        l.data("DATA_VENCIMENTO", dataAAAAMMDD(vencimento));
    const bool agendamentoRejeitado = aplicaSituacao(l, linha, codigos, arquivoAgendamento);
    l.grava();
    return agendamentoRejeitado;
}

// Returns whether a scheduling was rejected.
bool preencheTabela(TF_Processar_Retorno& form, const std::vector<Detalhe>& detalhes, const Achados& achados)
{
    bool agendamentoRejeitado = false;
    for (const Detalhe& d : detalhes) {
        const std::optional<Encontrado> e = encontrado(d, achados);
        if (!e)
            continue;
        // The |= always evaluates its right side, so each found record is written; a
        // short-circuiting || would stop writing rows after the first rejection.
        agendamentoRejeitado |= naLinha(d.linha, [&] { return escreveLinha(form.Q_Retorno, d, *e, form.ArquivoAgendamento); });
    }
    return agendamentoRejeitado;
}

} // namespace

int registrosPagFor(QByteArrayView bytes)
{
    // Called for its check of the lines; the count itself is not used.
    contaLinhas(bytes);
    return int(leDetalhes(bytes).size());
}

void ProcessaRetornoBradesco(TF_Processar_Retorno** formRetorno)
{
    TF_Processar_Retorno& form = **formRetorno;
    const ArquivoRetorno arquivo = abreArquivo(form);
    const QByteArray& bytes = arquivo.bytes;
    leCabecalho(form, bytes);
    const std::vector<Detalhe> detalhes = leDetalhes(bytes);
    const Achados achados = localiza(form, detalhes);
    const bool agendamentoRejeitado = preencheTabela(form, detalhes, achados);
    // False only for a scheduling file in which no written row was a rejected scheduling. A single
    // such row gives true, as does a file of another kind; records without a row have no say.
    conclui(form, !(form.ArquivoAgendamento == 1 && !agendamentoRejeitado));
}

} // namespace kf::payment_return
