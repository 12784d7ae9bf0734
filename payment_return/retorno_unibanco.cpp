// The Unibanco payment return reader (see retorno_unibanco.h). Positions as
// the layout prints them, 1-based first and last column.
#include "payment_return/retorno_unibanco.h"

#include "core/fixedwidth/fixed_width.h"
#include "core/fixedwidth/line_source.h"
#include "core/util/conversion_error.h"
#include "host/host_windows.h"
#include "payment_return/passos_retorno.h"
#include "payment_return/tabela_retorno.h"

namespace kf::payment_return {

namespace {

// Turns a Unibanco return file into rows of Q_Retorno in two passes joined by one lookup. The
// first pass keeps the records of type "1" and "2" with their form, number and key; the keys then
// go to the lookup together, and the second pass writes a row for each record whose item was
// found. The column positions come from a table of forms, so one row routine serves them all. The
// records hold views into the file's bytes, which must stay alive until the last row is written.
// Within a row the order matters: CAMPO_TOTAL and SITUACAO are worked out from columns already
// written.
const QString kTag = QStringLiteral("/*PRG #7973*/");
constexpr int kCodigoBanco = 409;

enum class CampoTotal {
    ContaFornecedor, // BANCO/AGENCIA/CONTA_CORRENTE-DIGITO_CONTA_CORRENTE/FORNECEDOR
    DadosBancarios,  // BANCO/AGENCIA-DIGITO_AGENCIA/CONTA_CORRENTE-DIGITO_CONTA_CORRENTE
    BancoFornecedor, // BANCO/FORNECEDOR
    Tributo,         // BANCO/DARF/FORNECEDOR or BANCO/GPS/FORNECEDOR by position 334
};
// Both are six digits, so only the form tells them apart: "250324" is 25 March 2024 as DDMMAA and
// 24 March 2025 as AAMMDD.
enum class Data { DDMMAA, AAMMDD };

// A field that a form does not set stays as the new row has it (`{}`); one
// set empty is `kVazio`.
constexpr Posicoes kVazio{-1, -1};

// The fields of one form of detail record.
struct Forma {
    char tipo;          // position 1
    // Each character is one kind, so "0123478" lists seven of them.
    const char* tipos;  // kinds at position 65 (type "2"); nullptr for type "1"
    Posicoes chave, fornecedor, banco, agencia, digitoAgencia, conta, digitoConta;
    Posicoes valorDocumento, valorPago;
    Posicoes ocorrencias[5]; // none for type "1": the five set empty
    Posicoes vencimento;
    Data formatoData;
    // Compared with zeros only; the date written as DATA_PAGAMENTO comes from `vencimento`.
    Posicoes pagamento; // none: the state rule always judges
    CampoTotal campoTotal;
    // A form with a single code repeats it, so the comparison needs no special case.
    const char* processa[2]; // occurrence codes at 376-377 that set PROCESSAR
};

// No kind stands in two entries, so their order does not affect the match. In the type "2" forms
// both amounts share 66-78, so document and payment values come out equal.
constexpr Forma kFormas[] = {
    {'1', nullptr, {273, 282}, {165, 194}, {215, 217}, {195, 198}, {}, {199, 204}, {205, 205},
     {405, 417}, {488, 500}, {kVazio, kVazio, kVazio, kVazio, kVazio}, {399, 404}, Data::DDMMAA, {378, 383},
     CampoTotal::ContaFornecedor, {"17", "22"}},
    {'2', "0123478", {79, 93}, {106, 135}, {44, 47}, {48, 51}, {324, 324}, {52, 61}, {325, 325},
     {66, 78}, {66, 78}, {{384, 385}, {386, 387}, {388, 389}, {400, 401}, {402, 403}}, {253, 258}, Data::DDMMAA,
     {351, 356}, CampoTotal::DadosBancarios, {"52", "52"}},
    {'2', "9", {231, 245}, {106, 135}, {44, 47}, kVazio, {}, kVazio, kVazio,
     {66, 78}, {66, 78}, {{378, 379}, {380, 381}, {383, 384}, {385, 386}, {387, 388}}, {253, 258}, Data::DDMMAA,
     {100, 105}, CampoTotal::BancoFornecedor, {"52", "52"}},
    {'2', "6", {357, 367}, {13, 42}, {}, {2, 5}, {}, {6, 11}, {12, 12},
     {66, 78}, {66, 78}, {{384, 385}, {386, 387}, {388, 389}, {400, 401}, {402, 403}}, {351, 356}, Data::AAMMDD,
     {}, CampoTotal::Tributo, {"52", "52"}},
};

constexpr Posicoes kTipoRegistro{1, 1};
constexpr Posicoes kTipoPagamento{65, 65};
constexpr Posicoes kOcorrencia{376, 377};
constexpr Posicoes kTributo{334, 334};
// Paired by index with Forma::ocorrencias; both must keep the same length and order.
const char* const kColunasOcorrencia[] = {"IR1", "IR2", "IR3", "IR4", "IR5"};

// The form of a record of type "1" or "2"; nullptr for a type "2" of a kind
// not listed.
const Forma* formaDe(char tipo, QByteArrayView tipoPagamento)
{
    for (const Forma& f : kFormas) {
        if (f.tipo != tipo)
            continue;
        // Must come before the search below: a string_view cannot be built from a null pointer.
        if (!f.tipos)
            return &f;
        // The size is tested first because front() needs a non-empty view. Kind "5" is in no list,
        // so such a record ends with no form.
        if (tipoPagamento.size() == 1 && std::string_view(f.tipos).find(tipoPagamento.front()) != std::string_view::npos)
            return &f;
    }
    return nullptr;
}

// A record with a key also has a form, because the key is read at the form's position.
// escreveLinha relies on this when it dereferences `forma`.
struct Registro {
    int linha = 0;
    int id = 0;
    // A view, not a copy: valid only while the file's buffer lives.
    QByteArrayView bytes;
    const Forma* forma = nullptr;
    std::optional<qint64> chave;
};

// ---- the records ----------------------------------------------------------

std::vector<Registro> leRegistros(QByteArrayView bytes)
{
    std::vector<Registro> registros;
    fixedwidth::LineSource fonte(bytes);
    fonte.next(); // the header, not examined
    int n = 0;
    while (fonte.next()) {
        const QByteArrayView linha = fonte.line();
        const QByteArrayView tipo = fixedwidth::columns(linha, 1, 1);
        if (tipo != "1" && tipo != "2")
            continue;
        Registro r;
        r.linha = fonte.number();
        // Counted before form and key are known, so records that give no row still use a number:
        // if the second of three has no key, the rows get ID 1 and 3.
        r.id = ++n;
        r.bytes = linha;
        r.forma = formaDe(tipo.front(), bruto(linha, kTipoPagamento));
        if (r.forma)
            r.chave = chaveNumerica(bruto(linha, r.forma->chave));
        registros.push_back(r);
    }
    return registros;
}

std::map<qint64, Item> localiza(const std::vector<Registro>& registros)
{
    // A key that occurs twice is passed twice; both records then find the same item and each
    // writes its own row.
    std::vector<qint64> chaves;
    for (const Registro& r : registros)
        if (r.chave)
            chaves.push_back(*r.chave);
    return localizaItens(chaves, kTag);
}

// ---- one row -------------------------------------------------------------------

void escreve(LinhaRetorno& l, std::string_view coluna, QByteArrayView linha, Posicoes p)
{
    // kVazio is tested before existe() because it asks for a write: it empties the column, while
    // `{}` leaves it untouched.
    if (p.primeira == kVazio.primeira)
        l.texto(coluna, QString());
    else if (p.existe())
        l.texto(coluna, texto(linha, p));
}

// Needs the bank columns and FORNECEDOR written first, as it reads them back from the row. Numeric
// columns lose their leading zeros on the way: bank "0409", agency "0123", digit "4", account
// "0000012345" and digit "6" give "409/0123-4/12345-6".
void escreveCampoTotal(LinhaRetorno& l, QByteArrayView linha, CampoTotal c)
{
    const QString banco = l.lido("BANCO") + QLatin1Char('/');
    switch (c) {
    case CampoTotal::ContaFornecedor:
        l.texto("CAMPO_TOTAL", banco + l.lido("AGENCIA") + QLatin1Char('/') + l.lido("CONTA_CORRENTE")
                                   + QLatin1Char('-') + l.lido("DIGITO_CONTA_CORRENTE") + QLatin1Char('/')
                                   + l.lido("FORNECEDOR"));
        break;
    case CampoTotal::DadosBancarios:
        l.texto("CAMPO_TOTAL", banco + l.lido("AGENCIA") + QLatin1Char('-') + l.lido("DIGITO_AGENCIA")
                                   + QLatin1Char('/') + l.lido("CONTA_CORRENTE") + QLatin1Char('-')
                                   + l.lido("DIGITO_CONTA_CORRENTE"));
        break;
    case CampoTotal::BancoFornecedor: l.texto("CAMPO_TOTAL", banco + l.lido("FORNECEDOR")); break;
    case CampoTotal::Tributo: {
        // With a value other than "1" or "2", CAMPO_TOTAL stays as the new row has it.
        const QByteArrayView tributo = bruto(linha, kTributo);
        if (tributo == "1")
            l.texto("CAMPO_TOTAL", banco + QStringLiteral("DARF/") + l.lido("FORNECEDOR"));
        else if (tributo == "2")
            l.texto("CAMPO_TOTAL", banco + QStringLiteral("GPS/") + l.lido("FORNECEDOR"));
        break;
    }
    }
}

QDate dataDaForma(QByteArrayView v, Data formato)
{
    return formato == Data::DDMMAA ? dataDDMMAA(v, anoDeDoisDigitos) : dataAAMMDD(v, anoDeDoisDigitos);
}

// Only IR1 decides: a code rejects; without one, PROCESSAR 1 is "OK" paid on
// the due date, PROCESSAR 0 leaves the row unjudged.
void aplicaSituacao(LinhaRetorno& l, QByteArrayView linha, const Forma& f, bool processa)
{
    // Comes before the IR1 test, so a payment date of zeros leaves the row unjudged even when IR1
    // holds a code. The tax form has no such field and goes straight on.
    if (f.pagamento.existe() && bruto(linha, f.pagamento) == "000000")
        return;
    // Read from the row, so the IR columns must be written before this call. Type "1" sets them
    // empty and therefore never becomes "REJEITADO" here.
    if (!l.lido("IR1").isEmpty()) {
        l.texto("SITUACAO", QStringLiteral("REJEITADO"));
        l.data("DATA_PAGAMENTO", {});
        return;
    }
    if (!processa)
        return;
    const QByteArrayView vencimento = bruto(linha, f.vencimento);
    l.texto("SITUACAO", QStringLiteral("OK"));
    l.data("DATA_PAGAMENTO", dataExigida(vencimento, dataDaForma(vencimento, f.formatoData)));
}

void escreveLinha(db::Dataset& tabela, const Registro& r, const Item& item)
{
    const QByteArrayView linha = r.bytes;
    const Forma& f = *r.forma;
    LinhaRetorno l(tabela);
    l.inteiro("ID", r.id);
    l.texto("FORNECEDOR", texto(linha, f.fornecedor));
    // The tax form has no bank field, so the bank's own code takes its place, and CAMPO_TOTAL then
    // starts with "409/".
    if (f.campoTotal == CampoTotal::Tributo)
        l.inteiro("BANCO", kCodigoBanco);
    else
        escreve(l, "BANCO", linha, f.banco);
    escreve(l, "AGENCIA", linha, f.agencia);
    escreve(l, "DIGITO_AGENCIA", linha, f.digitoAgencia);
    escreve(l, "CONTA_CORRENTE", linha, f.conta);
    escreve(l, "DIGITO_CONTA_CORRENTE", linha, f.digitoConta);
    escreveCampoTotal(l, linha, f.campoTotal);
    // The field's text, not the numeric key used for the lookup, where leading zeros do not count.
    l.texto("NUMERO_PAGAMENTO", texto(linha, f.chave));
    l.texto("TIPO", QStringLiteral("D"));
    l.centavos("VALOR_DOCUMENTO", centavosDe(linha, f.valorDocumento));
    l.centavos("VALOR_PAGAMENTO", centavosDe(linha, f.valorPago));
    // The column is numeric, so "00" is stored as "0".
    l.texto("TIPO_DOCUMENTO", QStringLiteral("00"));
    l.texto("FORMA_PAGAMENTO", QString());
    for (size_t i = 0; i < std::size(kColunasOcorrencia); ++i)
        escreve(l, kColunasOcorrencia[i], linha, f.ocorrencias[i]);
    // Separate from the IR codes: this pair sets PROCESSAR, and through it decides between "OK"
    // and unjudged when IR1 is empty.
    const QByteArrayView ocorrencia = bruto(linha, kOcorrencia);
    const bool processa = ocorrencia == f.processa[0] || ocorrencia == f.processa[1];
    l.inteiro("PROCESSAR", processa ? 1 : 0);
    l.inteiro("NUMERO_TITULO", item.titulo);
    l.texto("ID_TITULO_PAGAR_MODALIDADE", item.modalidade);
    const QByteArrayView vencimento = bruto(linha, f.vencimento);
    // A due date of zeros means no date, so the column is not written.
    if (vencimento != "000000")
        l.data("DATA_VENCIMENTO", dataDaForma(vencimento, f.formatoData));
    aplicaSituacao(l, linha, f, processa);
    l.inteiro("CODIGO_BANCO", kCodigoBanco);
    // Must stay last: if a step above throws, the row is still unposted and the destructor of `l`
    // cancels it.
    l.grava();
}

void preencheTabela(TF_Processar_Retorno& form, const std::vector<Registro>& registros,
                    const std::map<qint64, Item>& itens)
{
    for (const Registro& r : registros) {
        // Also covers records without a form, since those never get a key.
        if (!r.chave)
            continue;
        const auto item = itens.find(*r.chave);
        if (item == itens.end())
            continue;
        // The line number goes along because ID counts records, not lines of the file.
        naLinha(r.linha, [&] { escreveLinha(form.Q_Retorno, r, item->second); });
    }
}

} // namespace

void ProcessaRetornoUnibanco(TF_Processar_Retorno** formRetorno)
{
    TF_Processar_Retorno& form = **formRetorno;
    // Owns the bytes that the records point into, so it has to outlive preencheTabela.
    const ArquivoRetorno arquivo = abreArquivo(form);
    const QByteArray& bytes = arquivo.bytes;
    marcaTipoArquivo(form);
    const std::vector<Registro> registros = leRegistros(bytes);
    const std::map<qint64, Item> itens = localiza(registros);
    preencheTabela(form, registros, itens);
    conclui(form, true);
}

} // namespace kf::payment_return
