// The run of the CNAB 240 payment return readers (see retorno_cnab240.h).
// Positions are written as the layout prints them, 1-based first and last
// column, one row per segment.
#include "payment_return/retorno_cnab240.h"

#include "core/app/errors.h"
#include "core/db/query.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/fixedwidth/line_source.h"
#include "core/util/conversion_error.h"
#include "core/util/string_utils.h"
#include "host/host_windows.h"
#include "payment_return/retorno_comum.h"
#include "payment_return/tabela_retorno.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace kf::payment_return {

namespace comum {

using fixedwidth::columns;

// A line longer than this is no return file (the hostile one-line file).
constexpr qsizetype kLinhaMaxima = 64 * 1024;

// Empty braces mark a field the segment does not have, which texto turns into an empty string.
// Segment N gives columns 88 to 95 twice, so its due date and payment date are the same field.
constexpr Segmento kSegmentos[] = {
    // seg  documento  fornecedor  banco     agência   díg.ag.   conta     díg.cc.   valor       vencimento  pagamento
    {'A', {74, 93}, {44, 73}, {21, 23}, {24, 28}, {29, 29}, {30, 41}, {42, 42}, {163, 177}, {94, 101}, {155, 162},
     CampoTotal::DadosBancarios},
    {'J', {183, 202}, {62, 91}, {18, 20}, {}, {}, {}, {}, {153, 167}, {92, 99}, {145, 152}, CampoTotal::BancoFornecedor},
    {'O', {123, 142}, {62, 91}, {18, 20}, {38, 41}, {}, {42, 48}, {}, {108, 122}, {92, 99}, {100, 107},
     CampoTotal::DadosBancariosSe356},
    {'N', {18, 37}, {58, 87}, {1, 3}, {}, {}, {}, {}, {96, 110}, {88, 95}, {88, 95}, CampoTotal::DadosBancarios},
};
// Segment A as sent: the amount and the scheduled date.
constexpr Posicoes kValorAgendadoA{120, 134};
// The same columns as segment A's due date, so under a scheduled profile both dates of the row are
// equal.
constexpr Posicoes kDataAgendadaA{94, 101};

// The agency and account inside a bar code are read only for this bank.
const QString kBancoComContaNoCodigo = QStringLiteral("356");

// Strips spaces only, not tabs or other control characters, and returns a narrower view of the
// same bytes without copying.
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' '))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' '))
        v.chop(1);
    return v;
}

// The result views the line and lives no longer than its buffer. A field of spaces comes back
// empty, which is how callers test for blank.
QByteArrayView bruto(QByteArrayView linha, Posicoes p) { return trimmed(columns(linha, p.primeira, p.ultima)); }

// The exists test keeps a field the segment lacks, with no columns to read, from reaching
// columns().
QString texto(QByteArrayView linha, Posicoes p)
{
    if (!p.existe())
        return {};
    return fixedwidth::decodeWindows1252(bruto(linha, p));
}

// Both runs use this prefix, so messages about a line read alike.
QString linhaErro(int linha, const QString& texto) { return QStringLiteral("Linha %1: ").arg(linha) + texto; }

// A taken detail record: where it is and what the first reading found.
struct Registro {
    int linha = 0;
    // 1-based order among the taken records. Records without a row use up a number too, so the
    // table can skip some.
    int id = 0;
    const Segmento* segmento = nullptr;
    QByteArrayView bytes;
    QByteArrayView formaPagamento;
    Chave chave;
};

// Null for a letter without a row in kSegmentos, which makes the reader pass over that detail
// line.
const Segmento* segmentoDe(char letra)
{
    for (const Segmento& s : kSegmentos)
        if (s.letra == letra)
            return &s;
    return nullptr;
}

// The segment of a detail line when the profile takes it.
const Segmento* segmentoTomado(QByteArrayView linha, const PerfilRetorno& perfil)
{
    // Only detail records (type 3) can carry a payment; file and batch headers and trailers fall
    // out here.
    if (bruto(linha, kTipoRegistro) != "3")
        return nullptr;
    const QByteArrayView letra = bruto(linha, kSegmento);
    // A blank segment column is trimmed to nothing, and front() on an empty view is not allowed.
    if (letra.size() != 1)
        return nullptr;
    const Segmento* s = segmentoDe(letra.front());
    if (s && s->letra == 'J') {
        // A "J" record can be followed by a "52" record with the same letter but other contents.
        // So52 drops it on the mark alone, BrancoE52 also wants position 15 blank, and any other
        // rule keeps it as a payment.
        const bool e52 = bruto(linha, kRegistro52) == "52";
        if (perfil.registro52 == Registro52::So52 && e52)
            return nullptr;
        if (perfil.registro52 == Registro52::BrancoE52 && e52 && bruto(linha, kPosicao15).isEmpty())
            return nullptr;
    }
    return s;
}

// Digits as an exact integer; nullopt when there are none, or more than any
// key can hold.
std::optional<qint64> inteiroDeDigitos(QByteArrayView digitos)
{
    // Leading zeros are dropped before the length test, so a 20-column field of padded digits
    // still converts. One digit is kept: "000" becomes "0" and gives 0, not nullopt.
    while (digitos.size() > 1 && digitos.front() == '0')
        digitos = digitos.sliced(1);
    // Eighteen nines still fit in a qint64, so the loop below cannot overflow.
    if (digitos.isEmpty() || digitos.size() > 18)
        return std::nullopt;
    // No character is checked here: callers pass only digits, through soDigitos or after
    // soDigitosEm.
    qint64 v = 0;
    for (char c : digitos)
        v = v * 10 + (c - '0');
    return v;
}

// Digits on both sides of a separator are joined: "T0012-3" gives "00123". The result can be
// empty.
QByteArray soDigitos(QByteArrayView v)
{
    QByteArray r;
    r.reserve(v.size());
    for (char c : v)
        if (c >= '0' && c <= '9')
            r.append(c);
    return r;
}

bool soDigitosEm(QByteArrayView v)
{
    // all_of is true for an empty range, so the isEmpty test is what makes a blank field count as
    // not numeric.
    return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- step 1: the table emptied --------------------------------------------

void esvaziaTabela(TF_Processar_Retorno& form)
{
    form.Q_Retorno.Close();
    form.Q_Retorno.Open();
    if (!form.Q_Retorno.IsEmpty())
        form.Q_Retorno.Delete();
}

// ---- step 2: the file read and its lines counted -------------------------

QByteArray leArquivo(const TF_Processar_Retorno& form)
{
    const QString caminho = form.Edit2.Text.trimmed();
    // A path of nothing but spaces counts as not given.
    if (caminho.isEmpty())
        throw Error(QStringLiteral("Arquivo de retorno não informado!"));
    QFile arquivo(form.Edit2.Text);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de retorno %1: %2")
                        .arg(form.Edit2.Text, arquivo.errorString()));
    // A file that opens can still fail while being read; that failure is reported with the path,
    // like a failed open.
    try {
        return fixedwidth::readAllOrThrow(arquivo);
    } catch (const std::runtime_error& e) {
        throw Error(QStringLiteral("Não foi possível ler o arquivo de retorno %1: %2")
                        .arg(form.Edit2.Text, QString::fromUtf8(e.what())));
    }
}

// Counts all lines, headers and trailers included, which is the n that leRegistros bases its limit
// on. It runs before any record is taken, so an overlong line stops the run before the database is
// asked.
int contaLinhas(QByteArrayView bytes)
{
    fixedwidth::LineSource fonte(bytes);
    while (fonte.next())
        if (fonte.length() > kLinhaMaxima)
            throw Error(linhaErro(fonte.number(), QStringLiteral("o arquivo não é um arquivo de retorno!")));
    return fonte.number();
}

// ---- step 3: the kind of file -------------------------------------------

void marcaTipoArquivo(TF_Processar_Retorno& form)
{
    // This run treats the file as a payment confirmation whatever its contents; scheduled rows are
    // told apart later, by AGENDAMENTO.
    form.ArquivoAgendamento = 0;
    form.Label8.Caption = QStringLiteral("Confirmação de Pagamentos");
}

// ---- steps 4 to 6: the records taken ------------------------------------

std::vector<Registro> leRegistros(QByteArrayView bytes, int n, const PerfilRetorno& perfil)
{
    // Lines are taken in file order and each record keeps its physical line number for messages.
    // The vector's order is also the order of the rows.
    std::vector<Registro> registros;
    fixedwidth::LineSource fonte(bytes);
    // A skipped first line is still part of n and still counts in the line numbers.
    if (perfil.pulaPrimeiraLinha)
        fonte.next();
    QByteArrayView forma;
    int tomados = 0;
    // At most n - 2 records, leaving room for the file's header and trailer. The limit is tested
    // first so that reaching it does not swallow a line the scan below has to check. Ten lines
    // allow eight records; a ninth payment would be reported as unread.
    while (tomados < n - 2 && fonte.next()) {
        const QByteArrayView linha = fonte.line();
        // The payment form is stated once per batch, so it is remembered for the details that
        // follow. A detail before any batch header gets an empty one.
        if (bruto(linha, kTipoRegistro) == "1")
            forma = bruto(linha, kFormaPagamento);
        const Segmento* s = segmentoTomado(linha, perfil);
        if (!s)
            continue;
        ++tomados;
        // The key is worked out now, so that all keys are known before the first query.
        registros.push_back({fonte.number(), tomados, s, linha, forma,
                             chaveDoDocumento(bruto(linha, s->documento), perfil)});
    }
    // What the limit left unread must hold no payment.
    while (fonte.next())
        if (segmentoTomado(fonte.line(), perfil))
            arquivoIncompleto(fonte.number());
    return registros;
}

// Does not return: it always throws. Both runs use it when a payment is found beyond their limit.
void arquivoIncompleto(int linha)
{
    throw Error(QStringLiteral("Arquivo de retorno incompleto: a linha %1 não foi lida!").arg(linha));
}

// ---- the lookups, in chunks ------------------------------------------------

// Runs `sql` (whose IN list is ":k0" .. ":k<n-1>") over the keys in chunks of
// n, every chunk with the same text; `linha` takes each row.
template <class F>
void consultaEmBlocos(const QString& cabecalho, const QString& condicao, std::vector<qint64> chaves, int n, F linha)
{
    // unique only removes neighbours, so the sort must come first. chaves is a copy, so the
    // caller's order is untouched.
    std::sort(chaves.begin(), chaves.end());
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
    // With no keys there is nothing to ask, and no query is opened.
    if (chaves.empty())
        return;
    QStringList lista;
    // The list has n placeholders even when fewer keys remain, so the text is the same for all
    // chunks and is set once.
    for (int k = 0; k < n; ++k)
        lista << QStringLiteral(":k%1").arg(k);
    const QString sql = cabecalho + QStringLiteral("(") + lista.join(QStringLiteral(", ")) + QStringLiteral(")\n") + condicao;
    db::Query q;
    q.SetSQLText(sql);
    // n must be above zero, or the index would not advance.
    for (size_t i = 0; i < chaves.size(); i += size_t(n)) {
        for (int k = 0; k < n; ++k) {
            // A short last chunk is filled by repeating its first key: keys 1 to 4 with n = 3 run
            // as (1, 2, 3) and (4, 4, 4). A repeated value in an IN list brings no extra rows.
            const size_t j = i + size_t(k) < chaves.size() ? i + size_t(k) : i;
            // mid(1) drops the colon, which belongs to the SQL text and not to the parameter's
            // name.
            q.ParamByName(lista[k].mid(1)).SetAsInteger(chaves[j]);
        }
        // Closed before each opening so that the query runs again with the new values.
        q.Close();
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            linha(q);
    }
    q.Close();
}

// A key missing from the result either does not exist or has retorno 'O'. The "is null" branch is
// needed because in SQL a null compared with 'O' is not true, and those rows would be lost.
std::map<qint64, Item> localizaItens(const std::vector<qint64>& chaves, const PerfilRetorno& perfil)
{
    std::map<qint64, Item> itens;
    consultaEmBlocos(QStringLiteral("Select ") + perfil.tagItem
                         + QStringLiteral(" rownum, sequencial_item_pagamento, sequencial_titulo_pagar, "
                                          "id_titulo_pagar_modalidade, sequencial_pagamento "
                                          "from kepra_fin.item_pagamento_eletronico \n"
                                          " where sequencial_item_pagamento in "),
                     QStringLiteral("   and (retorno <> 'O' or retorno is null) "), chaves, perfil.chavesPorConsulta,
                     [&](db::Query& q) {
                         // Indexed by the item's key, so records in the file that repeat a key
                         // share one entry.
                         itens[q.FieldByName(QLatin1String("SEQUENCIAL_ITEM_PAGAMENTO")).AsLargeInt()] = {
                             q.FieldByName(QLatin1String("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt(),
                             valorSimples(q.FieldByName(QLatin1String("ID_TITULO_PAGAR_MODALIDADE"))),
                             q.FieldByName(QLatin1String("SEQUENCIAL_PAGAMENTO")).AsLargeInt()};
                     });
    return itens;
}

// The same filter on retorno as for items, but only the payment number is kept, which encontrado
// compares to detect an ambiguous key.
std::map<qint64, Transferencia> localizaTransferencias(const std::vector<qint64>& chaves, const PerfilRetorno& perfil)
{
    std::map<qint64, Transferencia> transferencias;
    consultaEmBlocos(QStringLiteral("Select /*PRG# 7328*/ rownum, id_item_pagamento_transf, sequencial_pagamento "
                                    "from kepra_fin.item_pagamento_transferencia\n"
                                    " where id_item_pagamento_transf in "),
                     QStringLiteral("   and (retorno <> 'O' or retorno is null)"), chaves, perfil.chavesPorConsulta,
                     [&](db::Query& q) {
                         transferencias[q.FieldByName(QLatin1String("ID_ITEM_PAGAMENTO_TRANSF")).AsLargeInt()] = {
                             q.FieldByName(QLatin1String("SEQUENCIAL_PAGAMENTO")).AsLargeInt()};
                     });
    return transferencias;
}

// Kept apart because the same number can exist in both tables.
struct Achados {
    std::map<qint64, Item> itens;
    std::map<qint64, Transferencia> transferencias;
};

// Gathers the keys of all records first, so the number of queries depends on the chunk size and
// not on the number of records. Records without a key are left out.
Achados localiza(const std::vector<Registro>& registros, const PerfilRetorno& perfil)
{
    std::vector<qint64> itens, transferencias;
    for (const Registro& r : registros) {
        if (r.chave.tipo == Chave::Tipo::Item)
            itens.push_back(r.chave.numero);
        else if (r.chave.tipo == Chave::Tipo::Transferencia)
            transferencias.push_back(r.chave.numero);
    }
    // Without a kind letter, a bare key is also looked for among the
    // transfers, to tell an ambiguous key.
    if (!perfil.chaveComTipo)
        transferencias = itens;
    return {localizaItens(itens, perfil), localizaTransferencias(transferencias, perfil)};
}

// ---- step 5: one row ------------------------------------------------------

// An amount cut by the end of its line is no amount: its digits would read
// as another value.
qint64 centavosDe(QByteArrayView linha, Posicoes p)
{
    const QByteArrayView v = bruto(linha, p);
    // Field 163 to 177 holding "000000000012345" is 12345 cents. Cut two columns short it would
    // still be all digits but read as 123, hence the test on the line's length.
    const bool inteiro = linha.size() >= p.ultima && soDigitosEm(v);
    const std::optional<qint64> c = inteiro ? inteiroDeDigitos(v) : std::nullopt;
    // Reached for a blank field, a non-digit, a cut line, or more than 18 significant digits.
    // preencheTabela adds the line number.
    if (!c)
        throw ConversionError::notAnInteger(fixedwidth::decodeWindows1252(v));
    return *c;
}

// DDMMYYYY; invalid for anything else.
QDate dataDe(QByteArrayView v)
{
    // The field arrives trimmed, so a date with a blank at either end is too short and is refused.
    if (v.size() != 8 || !soDigitosEm(v))
        return {};
    // "31122024" splits into year 2024, month 12 and day 31. An impossible day such as "31022024"
    // gives an invalid QDate.
    auto n = [&](int i, int len) { return v.sliced(i, len).toByteArray().toInt(); };
    return QDate(n(4, 4), n(2, 2), n(0, 2));
}

QString numeroPagamento(QByteArrayView campo, const PerfilRetorno& perfil)
{
    // Follows the same key rule as chaveDoDocumento, but for display: Digitos keeps leading zeros,
    // and CampoInteiro shows the field as it stands, letters included.
    switch (perfil.chave) {
    case ChaveDocumento::Digitos: return QString::fromLatin1(soDigitos(campo));
    case ChaveDocumento::DigitosOuZero: {
        const QByteArray d = soDigitos(campo);
        return decimalSimples(d.isEmpty() ? QStringLiteral("0") : QString::fromLatin1(d));
    }
    case ChaveDocumento::CampoInteiro: return fixedwidth::decodeWindows1252(campo);
    }
    return {};
}

// Later steps read earlier columns back through lido, so BANCO and FORNECEDOR must be written
// first and CAMPO_TOTAL last.
void escreveDadosBancarios(LinhaRetorno& l, QByteArrayView linha, const Segmento& s, const QString& bancoComConta)
{
    l.texto("FORNECEDOR", texto(linha, s.fornecedor));
    l.texto("BANCO", texto(linha, s.banco));
    // Only a segment marked DadosBancariosSe356 depends on the bank; the others write whatever
    // account fields their table row has.
    const bool comConta = s.campoTotal != CampoTotal::DadosBancariosSe356 || l.lido("BANCO") == bancoComConta;
    l.texto("AGENCIA", comConta ? texto(linha, s.agencia) : QString());
    l.texto("DIGITO_AGENCIA", comConta ? texto(linha, s.digitoAgencia) : QString());
    l.texto("CONTA_CORRENTE", comConta ? texto(linha, s.conta) : QString());
    l.texto("DIGITO_CONTA_CORRENTE", comConta ? texto(linha, s.digitoConta) : QString());
    // Without account data the total is bank and supplier, as in "237/NAME"; otherwise it takes
    // the form "237/1234-5/67890-1".
    if (s.campoTotal == CampoTotal::BancoFornecedor || !comConta)
        l.texto("CAMPO_TOTAL", l.lido("BANCO") + QLatin1Char('/') + l.lido("FORNECEDOR"));
    else
        l.texto("CAMPO_TOTAL", l.lido("BANCO") + QLatin1Char('/') + l.lido("AGENCIA") + QLatin1Char('-')
                                   + l.lido("DIGITO_AGENCIA") + QLatin1Char('/') + l.lido("CONTA_CORRENTE")
                                   + QLatin1Char('-') + l.lido("DIGITO_CONTA_CORRENTE"));
}

void aplicaSituacao(LinhaRetorno& l, QByteArrayView d, const QString& ir1, const PerfilRetorno& perfil)
{
    // A zero date leaves the row without a state. A blank date does so only under Modelo; under
    // the other rule it is judged, so a blank date with code "00" stops the run as invalid.
    if (d == "00000000" || (perfil.situacao == RegraSituacao::Modelo && d.isEmpty()))
        return;
    const bool pago = ir1 == QLatin1String("00");
    const bool agendado = ir1 == QLatin1String("BD");
    // Any first code other than "00" or "BD", a blank one included, is a rejection. This comes
    // before the date is parsed, so a rejected record needs no valid date.
    if (!pago && !agendado) {
        l.texto("SITUACAO", QStringLiteral("REJEITADO"));
        l.inteiro("AGENDAMENTO", 0);
        l.data("DATA_PAGAMENTO", {});
        return;
    }
    const QDate data = dataDe(d);
    if (!data.isValid())
        throw ConversionError(QStringLiteral("'%1' não é uma data válida").arg(fixedwidth::decodeWindows1252(d)));
    l.texto("SITUACAO", QStringLiteral("OK"));
    l.inteiro("AGENDAMENTO", agendado ? 1 : 0);
    l.data("DATA_PAGAMENTO", data);
}

// Expects a record encontrado accepted. The row is stored by grava at the end, after all
// conversions that can throw.
void escreveLinha(db::Dataset& tabela, const Registro& r, const Achados& achados, const PerfilRetorno& perfil)
{
    const QByteArrayView linha = r.bytes;
    const Segmento& s = *r.segmento;
    // Only segment A has separate columns for the amount as sent; the other segments keep their
    // table positions under either profile.
    const Posicoes valor = s.letra == 'A' && perfil.segmentoAAgendado ? kValorAgendadoA : s.valor;
    const Posicoes pagamento = s.letra == 'A' && perfil.segmentoAAgendado ? kDataAgendadaA : s.pagamento;
    const bool transferencia = r.chave.tipo == Chave::Tipo::Transferencia;

    LinhaRetorno l(tabela);
    l.inteiro("ID", r.id);
    escreveDadosBancarios(l, linha, s, kBancoComContaNoCodigo);
    l.texto("NUMERO_PAGAMENTO", numeroPagamento(bruto(linha, s.documento), perfil));
    l.texto("TIPO", transferencia ? QStringLiteral("T") : QStringLiteral("D"));
    // The segment table has one amount, so document value and paid value are equal in this run.
    const qint64 centavos = centavosDe(linha, valor);
    l.centavos("VALOR_DOCUMENTO", centavos);
    l.centavos("VALOR_PAGAMENTO", centavos);
    l.texto("TIPO_DOCUMENTO", QStringLiteral("00"));
    l.texto("FORMA_PAGAMENTO", fixedwidth::decodeWindows1252(r.formaPagamento));
    // Written before aplicaSituacao is called, because the state is decided from IR1 as read back
    // from the row.
    for (size_t i = 0; i < std::size(kOcorrencias); ++i)
        l.texto(kColunasOcorrencia[i], texto(linha, kOcorrencias[i]));
    if (transferencia) {
        l.inteiro("NUMERO_TITULO", r.chave.numero);
        l.inteiro("ID_TITULO_PAGAR_MODALIDADE", 0);
    } else {
        // at() relies on encontrado having found the item.
        const Item& item = achados.itens.at(r.chave.numero);
        l.inteiro("NUMERO_TITULO", item.titulo);
        l.texto("ID_TITULO_PAGAR_MODALIDADE", item.modalidade);
    }
    // An invalid due date does not stop the run; only the payment date of an accepted row is
    // checked.
    l.data("DATA_VENCIMENTO", dataDe(bruto(linha, s.vencimento)));
    aplicaSituacao(l, bruto(linha, pagamento), l.lido("IR1"), perfil);
    const QByteArrayView banco = bruto(linha, kCodigoBanco);
    // The code is stored as text, so the digit test is the only check on it, and it keeps leading
    // zeros such as "001".
    if (!soDigitosEm(banco))
        throw ConversionError::notAnInteger(fixedwidth::decodeWindows1252(banco));
    l.texto("CODIGO_BANCO", QString::fromLatin1(banco));
    l.grava();
}

// Whether the record has a row, and a bare key found twice.
bool encontrado(const Registro& r, const Achados& achados, const PerfilRetorno& perfil)
{
    switch (r.chave.tipo) {
    case Chave::Tipo::Nenhuma: return false;
    case Chave::Tipo::Transferencia: return achados.transferencias.count(r.chave.numero) > 0;
    case Chave::Tipo::Item: break;
    }
    // A bare key counts as found only through the items: a number present among the transfers
    // alone gets no row.
    const auto item = achados.itens.find(r.chave.numero);
    if (item == achados.itens.end())
        return false;
    if (!perfil.chaveComTipo) {
        // The number is ambiguous only when item and transfer belong to the same payment. If item
        // 50 is in payment 7 and transfer 50 in payment 9, the item is used.
        const auto t = achados.transferencias.find(r.chave.numero);
        if (t != achados.transferencias.end() && t->second.pagamento == item->second.pagamento)
            throw Error(linhaErro(r.linha, QStringLiteral("o número %1 é de um título e de uma transferência do "
                                                          "pagamento %2; o registro é ambíguo e não foi listado!")
                                               .arg(r.chave.numero)
                                               .arg(item->second.pagamento)));
    }
    return true;
}

void preencheTabela(TF_Processar_Retorno& form, const std::vector<Registro>& registros, const Achados& achados,
                    const PerfilRetorno& perfil)
{
    // encontrado stays outside the try because its error already names the line.
    for (const Registro& r : registros) {
        if (!encontrado(r, achados, perfil))
            continue;
        try {
            escreveLinha(form.Q_Retorno, r, achados, perfil);
        } catch (const ConversionError& e) {
            throw ConversionError(linhaErro(r.linha, e.message()));
        }
    }
}

// ---- step 8 ------------------------------------------------------------------

void conclui(TF_Processar_Retorno& form)
{
    // Reached only when all rows were written, so an enabled button means the run finished.
    form.Q_Retorno.First();
    form.b_processa.Enabled = true;
}

} // namespace comum

using namespace comum;

// Turns the document field into a lookup key. Without a usable number the key keeps its default
// kind, and a record of kind Nenhuma is neither looked up nor listed.
Chave chaveDoDocumento(QByteArrayView campo, const PerfilRetorno& perfil)
{
    Chave c;
    // The leading "T" is noted before the digits are picked out, since soDigitos drops it:
    // "T000123" becomes transfer 123, "000123" item 123.
    const Chave::Tipo tipo = perfil.chaveComTipo && campo.startsWith('T') ? Chave::Tipo::Transferencia : Chave::Tipo::Item;
    std::optional<qint64> n;
    switch (perfil.chave) {
    case ChaveDocumento::Digitos: n = inteiroDeDigitos(soDigitos(campo)); break;
    case ChaveDocumento::DigitosOuZero: {
        const QByteArray d = soDigitos(campo);
        // A field without digits becomes key 0 and is looked up like any other, while more than 18
        // significant digits still give no key.
        n = d.isEmpty() ? std::optional<qint64>(0) : inteiroDeDigitos(d);
        break;
    }
    // The strictest rule: one letter or inner blank and the record has no key.
    case ChaveDocumento::CampoInteiro: n = soDigitosEm(campo) ? inteiroDeDigitos(campo) : std::nullopt; break;
    }
    if (n) {
        c.tipo = tipo;
        c.numero = *n;
    }
    return c;
}

// Runs the line count and the reading without a form or database; it throws on an overlong line or
// an incomplete file.
int registrosTomados(QByteArrayView bytes, const PerfilRetorno& perfil)
{
    return int(leRegistros(bytes, contaLinhas(bytes), perfil).size());
}

// The default values of PerfilRetorno are the generic reader, so changing a default changes every
// profile that does not set that field.
PerfilRetorno perfilCNAB240() { return {}; }

// Differs from the default in two points: a "J" record marked "52" is dropped whatever position 15
// holds, and a document field without digits is key 0.
PerfilRetorno perfilBradescoCNAB240()
{
    PerfilRetorno p;
    p.registro52 = Registro52::So52;
    p.chave = ChaveDocumento::DigitosOuZero;
    return p;
}

// With chaveComTipo false a "T" has no meaning, so localiza searches both tables with the same
// keys and encontrado refuses an ambiguous one.
PerfilRetorno perfilReal()
{
    PerfilRetorno p;
    p.tagItem = QStringLiteral("/*PRG #7967*/");
    p.pulaPrimeiraLinha = true;
    p.registro52 = Registro52::Nenhum;
    p.chave = ChaveDocumento::CampoInteiro;
    p.segmentoAAgendado = true;
    p.situacao = RegraSituacao::Real;
    p.chaveComTipo = false;
    return p;
}

// bytes must live until preencheTabela returns, since the records only view it. All keys are
// looked up before the first row is written, and an error at any step skips conclui.
void processaRetorno(TF_Processar_Retorno** formRetorno, const PerfilRetorno& perfil)
{
    TF_Processar_Retorno& form = **formRetorno;
    // Disabled while the run works: a run that stops leaves it so.
    form.b_processa.Enabled = false;
    esvaziaTabela(form);
    const QByteArray bytes = leArquivo(form);
    const int n = contaLinhas(bytes);
    form.Repaint();
    marcaTipoArquivo(form);
    const std::vector<Registro> registros = leRegistros(bytes, n, perfil);
    const Achados achados = localiza(registros, perfil);
    preencheTabela(form, registros, achados, perfil);
    conclui(form);
}

// This reader and ProcessaRetornoBrasil share one profile, so a change to perfilCNAB240 affects
// both.
void ProcessaRetornoCNAB240(TF_Processar_Retorno** formRetorno) { processaRetorno(formRetorno, perfilCNAB240()); }
void ProcessaRetornoBrasil(TF_Processar_Retorno** formRetorno) { processaRetorno(formRetorno, perfilCNAB240()); }
void ProcessaRetornoBradescoCNAB240(TF_Processar_Retorno** formRetorno)
{
    processaRetorno(formRetorno, perfilBradescoCNAB240());
}
void ProcessaRetornoReal(TF_Processar_Retorno** formRetorno) { processaRetorno(formRetorno, perfilReal()); }

} // namespace kf::payment_return
