// The Safra payment return reader (see retorno_safra.h). Positions as the
// layout prints them, 1-based first and last column.
#include "payment_return/retorno_safra.h"

#include "core/fixedwidth/fixed_width.h"
#include "core/util/conversion_error.h"
#include "host/host_windows.h"
#include "payment_return/passos_retorno.h"
#include "payment_return/tabela_retorno.h"

#include <array>

namespace kf::payment_return {

namespace {

// Reads a Safra return file into the window's result table: the header is checked, the detail
// lines become Detalhe records, their keys are looked up together, and the found lines are written
// in file order. The payment form in column 108 picks a Forma, a table entry saying where bank
// data, amounts, payment date and rejection text sit. Transfers and payment items use different
// key fields and maps, and a line without a match gives no row. Detalhe points into the file's
// bytes, which have to stay alive until the table is filled.
const QString kTag = QStringLiteral("/*PRG# 7327*/");

constexpr Posicoes kRemessa{2, 2};
constexpr Posicoes kTipoItem{38, 38};
constexpr Posicoes kChaveItem{39, 62};
constexpr Posicoes kCgc{63, 76};
constexpr Posicoes kNumeroTitulo{80, 89};
constexpr int kFormaPagamento = 108; // untrimmed
// Compared as two raw characters, so a blank in either column matches none of the rejection codes.
constexpr int kOcorrencia = 109;     // 109-110, untrimmed
constexpr Posicoes kChaveTransferencia{121, 135};
constexpr Posicoes kVencimento{147, 152};
constexpr Posicoes kSegundaOcorrencia{166, 168};
constexpr Posicoes kFornecedor{296, 325};

// The occurrence codes that reject a line.
constexpr std::array<std::string_view, 9> kOcorrenciasRejeicao = {"11", "12", "13", "14", "15",
                                                                  "16", "19", "20", "21"};

// What the payment form selects. Columns that a form does not set are left
// as the new row has them.
enum class CampoTotal { NaoDefinido, DadosBancarios, BancoFornecedor };
// Where one payment form keeps its data. A field left as {} does not exist: bank columns are then
// skipped, amounts become 0 and the payment date counts as zeros.
struct Forma {
    char letra;
    Posicoes banco, agencia, conta;
    bool contaVazia;    // AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE set empty
    Posicoes documento, pago, pagamento;
    Posicoes rejeicao;  // the text of rejection codes
    CampoTotal campoTotal;
};
// Form 'C' has no payment date, so its rows get no SITUACAO. Form 'L' ends its rejection text at
// 217 because its amount paid starts at 218.
constexpr Forma kFormas[] = {
    // forma banco       agência     conta       vazia  documento   pago        pagamento   rejeição
    {'C', {127, 129}, {346, 352}, {353, 362}, false, {153, 165}, {153, 165}, {}, {169, 273}, CampoTotal::DadosBancarios},
    {'L', {247, 249}, {250, 256}, {260, 269}, false, {153, 165}, {218, 230}, {385, 390}, {169, 217},
     CampoTotal::DadosBancarios},
    {'K', {}, {}, {}, true, {358, 370}, {358, 370}, {371, 376}, {169, 273}, CampoTotal::BancoFornecedor},
};
// Stands for any letter outside the table. Its own letter is a blank, so the letter read from the
// file cannot be recovered from it.
constexpr Forma kOutraForma{' ', {}, {}, {}, false, {}, {}, {}, {169, 273}, CampoTotal::NaoDefinido};

// Returns a reference to static data, which lets Detalhe keep the address.
const Forma& formaDe(char letra)
{
    for (const Forma& f : kFormas)
        if (f.letra == letra)
            return f;
    return kOutraForma;
}

// A detail line and what its lookup needs.
struct Detalhe {
    int linha = 0;
    int id = 0;
    QByteArrayView bytes;
    bool transferencia = false;
    qint64 chaveItem = 0;                  // 0 when 39-62 is no number
    std::optional<qint64> transferenciaId; // 121-135 of a line of kind "T"
    const Forma* forma = nullptr;
    QByteArrayView ocorrencia;             // 109-110, untrimmed
    // When this is false, a line that is no transfer gets no row.
    bool consultaItem = false;
};

// Exact match against the list; 17 and 18, for instance, are not in it and do not reject.
bool rejeita(QByteArrayView ocorrencia)
{
    return std::find(kOcorrenciasRejeicao.begin(), kOcorrenciasRejeicao.end(),
                     std::string_view(ocorrencia.data(), size_t(ocorrencia.size())))
           != kOcorrenciasRejeicao.end();
}

// ---- the header ---------------------------------------------------------------

void verificaCabecalho(QByteArrayView bytes)
{
    if (caractere(primeiraLinha(bytes), kRemessa.primeira) == '1')
        recusaRemessa();
}

// ---- the details ----------------------------------------------------------------

std::vector<Detalhe> leDetalhes(QByteArrayView bytes)
{
    std::vector<Detalhe> detalhes;
    int contador = 0;
    for (const LinhaArquivo& l : detalhesAteTrailer(bytes)) {
        Detalhe d;
        d.linha = l.numero;
        // Counts lines that later get no row too, so ID can have gaps.
        d.id = ++contador;
        d.bytes = l.bytes;
        d.transferencia = caractere(l.bytes, kTipoItem.primeira) == 'T';
        // Read for transfers as well: it is not their lookup key, but NUMERO_PAGAMENTO shows it.
        d.chaveItem = chaveNumerica(bruto(l.bytes, kChaveItem)).value_or(0);
        d.forma = &formaDe(caractere(l.bytes, kFormaPagamento));
        d.ocorrencia = fixedwidth::columns(l.bytes, kOcorrencia, kOcorrencia + 1);
        // An item is looked up only with a key above 0, and not for form 'A' or for form 'K' with
        // code 11. The 'A' is tested on the column itself because formaDe answers it with
        // kOutraForma.
        if (d.transferencia)
            d.transferenciaId = chaveNumerica(bruto(l.bytes, kChaveTransferencia));
        else
            d.consultaItem = d.chaveItem > 0 && caractere(l.bytes, kFormaPagamento) != 'A'
                             && !(d.forma->letra == 'K' && d.ocorrencia == "11");
        detalhes.push_back(d);
    }
    return detalhes;
}

struct Achados {
    std::map<qint64, Item> itens;
    std::map<qint64, Transferencia> transferencias;
};

Achados localiza(const std::vector<Detalhe>& detalhes)
{
    std::vector<qint64> itens, transferencias;
    for (const Detalhe& d : detalhes) {
        // A transfer without a readable number falls to the second test and is dropped there,
        // since consultaItem stays false for transfers.
        if (d.transferencia && d.transferenciaId)
            transferencias.push_back(*d.transferenciaId);
        else if (d.consultaItem)
            itens.push_back(d.chaveItem);
    }
    return {localizaItens(itens, kTag), localizaTransferencias(transferencias, kTag)};
}

// The modality id of a found line; nullopt when it has no row.
std::optional<QString> modalidadeEncontrada(const Detalhe& d, const Achados& a)
{
    if (d.transferencia) {
        if (d.transferenciaId && a.transferencias.count(*d.transferenciaId))
            return QStringLiteral("0");
        return std::nullopt;
    }
    if (!d.consultaItem)
        return std::nullopt;
    const auto item = a.itens.find(d.chaveItem);
    if (item == a.itens.end())
        return std::nullopt;
    // An empty modality becomes "0", the value transfers have, and so leads to TIPO "X" in
    // escreveLinha.
    return item->second.modalidade.isEmpty() ? QStringLiteral("0") : item->second.modalidade;
}

// ---- one row -----------------------------------------------------------------------

qint64 valorDe(QByteArrayView linha, Posicoes p)
{
    // A missing or blank amount is 0 instead of a conversion error; anything else has to be
    // digits, so "0000000012345" gives 12345 cents.
    if (!p.existe() || bruto(linha, p).isEmpty())
        return 0;
    return centavosDe(linha, p);
}

// FORNECEDOR has to be in the row already, and CAMPO_TOTAL comes last, because it is put together
// from columns read back from the row.
void escreveForma(LinhaRetorno& l, QByteArrayView linha, const Forma& f)
{
    if (f.banco.existe())
        l.texto("BANCO", texto(linha, f.banco));
    if (f.agencia.existe())
        l.texto("AGENCIA", texto(linha, f.agencia));
    if (f.conta.existe())
        l.texto("CONTA_CORRENTE", texto(linha, f.conta));
    if (f.contaVazia)
        for (const char* c : {"AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE"})
            l.texto(c, QString());
    switch (f.campoTotal) {
    case CampoTotal::NaoDefinido: break;
    case CampoTotal::DadosBancarios:
        // With form 'C' this gives, for example, "237/0001234/0000056789".
        l.texto("CAMPO_TOTAL",
                l.lido("BANCO") + QLatin1Char('/') + l.lido("AGENCIA") + QLatin1Char('/') + l.lido("CONTA_CORRENTE"));
        break;
    case CampoTotal::BancoFornecedor: l.texto("CAMPO_TOTAL", l.lido("BANCO") + QLatin1Char('/') + l.lido("FORNECEDOR")); break;
    }
}

void escreveOcorrencias(LinhaRetorno& l, QByteArrayView linha, const Detalhe& d)
{
    QString ir[5] = {QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"),
                     QStringLiteral("00")};
    // Only a rejecting code replaces the "00" defaults: IR1 takes the code, IR2 columns 166-168,
    // and IR3 to IR5 the rejection text in pieces of three.
    if (rejeita(d.ocorrencia)) {
        ir[0] = fixedwidth::decodeWindows1252(d.ocorrencia);
        ir[1] = texto(linha, kSegundaOcorrencia);
        const QString rejeicao = texto(linha, d.forma->rejeicao);
        // The first piece needs one character, the next two have to be complete. "012034" gives
        // IR3 "012" and IR4 "034" and leaves IR5 "00"; "01203" fills IR3 only, its five characters
        // being short of six.
        for (int i = 0; i < 3; ++i)
            if (rejeicao.size() >= (i == 0 ? 1 : 3 * (i + 1)))
                ir[2 + i] = rejeicao.mid(3 * i, 3).trimmed();
    }
    const char* colunas[] = {"IR1", "IR2", "IR3", "IR4", "IR5"};
    for (int i = 0; i < 5; ++i)
        l.texto(colunas[i], ir[i]);
}

// A line with a payment date is judged: a rejecting occurrence code gives
// "REJEITADO", any other leaves the five codes "00" and gives "OK".
void aplicaSituacao(LinhaRetorno& l, QByteArrayView linha, const Detalhe& d)
{
    const Posicoes p = d.forma->pagamento;
    // A form without a date field is treated like a date of zeros: SITUACAO and DATA_PAGAMENTO
    // stay unset, even with a rejecting code.
    const QByteArrayView data = p.existe() ? bruto(linha, p) : QByteArrayView("000000");
    if (data == "000000")
        return;
    if (rejeita(d.ocorrencia)) {
        l.texto("SITUACAO", QStringLiteral("REJEITADO"));
        // The date is cleared without being read, so a malformed one does not stop a rejected
        // line.
        l.data("DATA_PAGAMENTO", {});
        return;
    }
    l.texto("SITUACAO", QStringLiteral("OK"));
    l.data("DATA_PAGAMENTO", dataExigida(data, dataDDMMAA(data, anoDoSeculo21)));
}

void escreveLinha(db::Dataset& tabela, const Detalhe& d, const QString& modalidade)
{
    const QByteArrayView linha = d.bytes;
    const Forma& f = *d.forma;
    LinhaRetorno l(tabela);
    l.inteiro("ID", d.id);
    l.texto("CGC", texto(linha, kCgc));
    l.texto("FORNECEDOR", texto(linha, kFornecedor));
    escreveForma(l, linha, f);
    l.inteiro("NUMERO_PAGAMENTO", d.chaveItem);
    // Transfers have modality "0" and are therefore listed as "X", not as the "T" of column 38. A
    // modality such as "1234" takes the letter from the file; one starting with a minus sign gives
    // "X".
    l.texto("TIPO", modalidade == QLatin1String("0") || modalidade.startsWith(QLatin1Char('-'))
                        ? QStringLiteral("X")
                        : texto(linha, kTipoItem));
    l.centavos("VALOR_DOCUMENTO", valorDe(linha, f.documento));
    l.centavos("VALOR_PAGAMENTO", valorDe(linha, f.pago));
    l.texto("TIPO_DOCUMENTO", QStringLiteral("00"));
    l.texto("FORMA_PAGAMENTO", QStringLiteral("00"));
    escreveOcorrencias(l, linha, d);
    l.texto("NUMERO_TITULO", texto(linha, kNumeroTitulo));
    l.texto("ID_TITULO_PAGAR_MODALIDADE", modalidade);
    const QByteArrayView vencimento = bruto(linha, kVencimento);
    // Zeros mean no due date, and the column stays unset.
    if (vencimento != "000000")
        l.data("DATA_VENCIMENTO", dataDDMMAA(vencimento, anoDoSeculo21));
    aplicaSituacao(l, linha, d);
    // Comes last, so an error raised by a field above happens before the row is posted.
    l.grava();
}

void preencheTabela(TF_Processar_Retorno& form, const std::vector<Detalhe>& detalhes, const Achados& achados)
{
    for (const Detalhe& d : detalhes) {
        const std::optional<QString> modalidade = modalidadeEncontrada(d, achados);
        if (!modalidade)
            continue;
        naLinha(d.linha, [&] { escreveLinha(form.Q_Retorno, d, *modalidade); });
    }
}

} // namespace

void ProcessaRetornoSafra(TF_Processar_Retorno** formRetorno)
{
    TF_Processar_Retorno& form = **formRetorno;
    const ArquivoRetorno arquivo = abreArquivo(form);
    const QByteArray& bytes = arquivo.bytes;
    verificaCabecalho(bytes);
    marcaTipoArquivo(form);
    const std::vector<Detalhe> detalhes = leDetalhes(bytes);
    const Achados achados = localiza(detalhes);
    preencheTabela(form, detalhes, achados);
    // Read after marcaTipoArquivo has run. Only the kind of file decides here; rejected rows do
    // not change the result.
    conclui(form, form.ArquivoAgendamento != 1);
}

} // namespace kf::payment_return
