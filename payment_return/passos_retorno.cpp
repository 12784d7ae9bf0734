// The steps and field readers the payment return readers share (see
// passos_retorno.h).
#include "payment_return/passos_retorno.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/fixedwidth/line_source.h"
#include "core/util/conversion_error.h"
#include "host/host_windows.h"
#include "payment_return/tabela_retorno.h"

#include <QFile>

namespace kf::payment_return {

// Strips blanks only, so a tab or a zero byte stays and makes a numeric field fail soDigitosEm.
// The result is a view into the caller's bytes, not a copy.
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' '))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' '))
        v.chop(1);
    return v;
}

QByteArrayView bruto(QByteArrayView linha, Posicoes p) { return trimmed(fixedwidth::columns(linha, p.primeira, p.ultima)); }

QString texto(QByteArrayView linha, Posicoes p)
{
    if (!p.existe())
        return {};
    return fixedwidth::decodeWindows1252(bruto(linha, p));
}

QString linhaErro(int linha, const QString& texto) { return QStringLiteral("Linha %1: ").arg(linha) + texto; }

int inteiroDoCabecalho(QByteArrayView cabecalho, Posicoes p)
{
    const QByteArrayView v = bruto(cabecalho, p);
    // Nine digits at most keep toInt in range (999999999 fits in 32 bits). Leading zeros count
    // towards the nine, and an empty field fails too.
    if (!soDigitosEm(v) || v.size() > 9)
        throw ConversionError(linhaErro(1, ConversionError::notAnInteger(fixedwidth::decodeWindows1252(v)).message()));
    return v.toByteArray().toInt();
}

// posicao counts from 1, hence the minus one; it must be at least 1, as only the upper end is
// checked.
char caractere(QByteArrayView linha, int posicao) { return linha.size() >= posicao ? linha[posicao - 1] : ' '; }

QByteArrayView primeiraLinha(QByteArrayView bytes)
{
    // The view returned outlives this LineSource, so the caller must keep the file's bytes alive
    // while using it.
    fixedwidth::LineSource fonte(bytes);
    return fonte.next() ? fonte.line() : QByteArrayView();
}

// Expects digits only and does not check it: callers test with soDigitosEm first, since any other
// character would be added in as if it were a digit.
std::optional<qint64> inteiroDeDigitos(QByteArrayView digitos)
{
    // Leading zeros go before the length test, so a wide zero-filled field still fits. The last
    // digit always stays: "000" becomes "0" and reads as 0, not as nullopt.
    while (digitos.size() > 1 && digitos.front() == '0')
        digitos = digitos.sliced(1);
    // Eighteen digits reach at most 999999999999999999, which qint64 holds, so the loop below
    // cannot overflow.
    if (digitos.isEmpty() || digitos.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (char c : digitos)
        v = v * 10 + (c - '0');
    return v;
}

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
    // all_of is true for an empty range, so emptiness is tested apart; otherwise a blank field
    // would count as a number.
    return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<qint64> chaveNumerica(QByteArrayView campo)
{
    const QByteArrayView v = trimmed(campo);
    // Zeros alone give the key 0, while a blank field gives nullopt.
    return soDigitosEm(v) ? inteiroDeDigitos(v) : std::nullopt;
}

qint64 centavosDe(QByteArrayView linha, Posicoes p)
{
    const QByteArrayView v = bruto(linha, p);
    // The line must reach the field's last position, because a cut amount can still be all digits:
    // "0000012345" cut to "00000123" would read as 123 cents instead of 12345.
    const bool inteiro = linha.size() >= p.ultima && soDigitosEm(v);
    const std::optional<qint64> c = inteiro ? inteiroDeDigitos(v) : std::nullopt;
    if (!c)
        throw ConversionError::notAnInteger(fixedwidth::decodeWindows1252(v));
    return *c;
}

namespace {

int numero(QByteArrayView v, int i, int len) { return v.sliced(i, len).toByteArray().toInt(); }

// An empty function until setHojeRetorno stores one. Being a single static, a date set there holds
// for every later reader until it is replaced.
std::function<QDate()>& hoje()
{
    static std::function<QDate()> h;
    return h;
}

} // namespace

QDate dataDDMMAAAA(QByteArrayView v)
{
    if (v.size() != 8 || !soDigitosEm(v))
        return {};
    // QDate itself turns an impossible date such as 31022024, or a field of zeros, into an invalid
    // date, so callers need only test isValid.
    return QDate(numero(v, 4, 4), numero(v, 2, 2), numero(v, 0, 2));
}

QDate dataAAAAMMDD(QByteArrayView v)
{
    if (v.size() != 8 || !soDigitosEm(v))
        return {};
    return QDate(numero(v, 0, 4), numero(v, 4, 2), numero(v, 6, 2));
}

QDate dataDDMMAA(QByteArrayView v, int (*ano)(int))
{
    if (v.size() != 6 || !soDigitosEm(v))
        return {};
    // ano turns the two digits into a full year, which lets each caller pick anoDoSeculo21 or
    // anoDeDoisDigitos.
    return QDate(ano(numero(v, 4, 2)), numero(v, 2, 2), numero(v, 0, 2));
}

QDate dataAAMMDD(QByteArrayView v, int (*ano)(int))
{
    if (v.size() != 6 || !soDigitosEm(v))
        return {};
    return QDate(ano(numero(v, 0, 2)), numero(v, 2, 2), numero(v, 4, 2));
}

int anoDoSeculo21(int aa) { return 2000 + aa; }

int anoDeDoisDigitos(int aa)
{
    // In 2024 the window starts at 1974, so the first guess is 1900 + aa. 74 gives 1974 and stays;
    // 73 gives 1973, before the window, and becomes 2073; 24 becomes 2024.
    const int inicio = hojeRetorno().year() - 50;
    int ano = inicio - inicio % 100 + aa;
    if (ano < inicio)
        ano += 100;
    return ano;
}

void setHojeRetorno(std::function<QDate()> h) { hoje() = std::move(h); }

QDate hojeRetorno() { return hoje() ? hoje()() : QDate::currentDate(); }

QDate dataExigida(QByteArrayView campo, const QDate& data)
{
    // campo serves only the message; the validity comes from data, which the caller has already
    // read from it. Wrapped in naLinha, the error also names its line.
    if (!data.isValid())
        throw ConversionError(QStringLiteral("'%1' não é uma data válida").arg(fixedwidth::decodeWindows1252(campo)));
    return data;
}

// ---- steps of a run ---------------------------------------------------------

void esvaziaTabela(TF_Processar_Retorno& form)
{
    form.Q_Retorno.Close();
    form.Q_Retorno.Open();
    if (!form.Q_Retorno.IsEmpty())
        form.Q_Retorno.Delete();
}

QByteArray leArquivo(const TF_Processar_Retorno& form)
{
    const QString caminho = form.Edit2.Text.trimmed();
    if (caminho.isEmpty())
        throw Error(QStringLiteral("Arquivo de retorno não informado!"));
    QFile arquivo(form.Edit2.Text);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de retorno %1: %2")
                        .arg(form.Edit2.Text, arquivo.errorString()));
    // A failure while reading, after a successful open, is rethrown as Error so that it carries
    // the path like the other stops.
    try {
        return fixedwidth::readAllOrThrow(arquivo);
    } catch (const std::runtime_error& e) {
        throw Error(QStringLiteral("Não foi possível ler o arquivo de retorno %1: %2")
                        .arg(form.Edit2.Text, QString::fromUtf8(e.what())));
    }
}

int contaLinhas(QByteArrayView bytes)
{
    fixedwidth::LineSource fonte(bytes);
    // The length is tested line by line, so the stop names the first line over kLinhaMaxima.
    while (fonte.next())
        if (fonte.length() > kLinhaMaxima)
            throw Error(linhaErro(fonte.number(), QStringLiteral("o arquivo não é um arquivo de retorno!")));
    return fonte.number();
}

ArquivoRetorno abreArquivo(TF_Processar_Retorno& form)
{
    // Disabled before anything that can throw. No step here enables it again; that is left to
    // conclui at the end of the reading.
    form.b_processa.Enabled = false;
    esvaziaTabela(form);
    ArquivoRetorno a;
    a.bytes = leArquivo(form);
    a.linhas = contaLinhas(a.bytes);
    form.Repaint();
    return a;
}

void marcaTipoArquivo(TF_Processar_Retorno& form)
{
    form.ArquivoAgendamento = 0;
    form.Label8.Caption = QStringLiteral("Confirmação de Pagamentos");
}

void recusaRemessa()
{
    MessageDlg(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"), MsgType::Warning,
               mbOK);
    // Raised after the user closes the warning; it must not return, as the function is declared
    // noreturn.
    SilentAbort();
}

void arquivoIncompleto(int linha)
{
    throw Error(QStringLiteral("Arquivo de retorno incompleto: a linha %1 não foi lida!").arg(linha));
}

std::vector<LinhaArquivo> detalhesAteTrailer(QByteArrayView bytes)
{
    std::vector<LinhaArquivo> linhas;
    fixedwidth::LineSource fonte(bytes);
    if (!fonte.next())
        return linhas;
    while (fonte.next())
        linhas.push_back({fonte.number(), fonte.line()});
    // Only blank lines at the end are dropped. One between two details stays in the list, and the
    // reader receives it with its number.
    while (!linhas.empty() && trimmed(linhas.back().bytes).isEmpty())
        linhas.pop_back();
    // A file with nothing but a header, or with blank lines after it, gives an empty list and no
    // stop.
    if (linhas.empty())
        return linhas;
    // The test uses the untrimmed line, so a "9" after a leading blank is not a trailer. Each line
    // kept its own number, so the stop names the right one even after blank lines were dropped.
    if (!linhas.back().bytes.startsWith('9'))
        arquivoIncompleto(linhas.back().numero);
    linhas.pop_back();
    return linhas;
}

void conclui(TF_Processar_Retorno& form, bool habilita)
{
    form.Q_Retorno.First();
    form.b_processa.Enabled = habilita;
}

// ---- lookups in chunks ------------------------------------------------------

std::map<qint64, Item> localizaItens(const std::vector<qint64>& chaves, const QString& tag, int porConsulta)
{
    // For 600 distinct keys and chunks of 250 the statement runs three times; the third run holds
    // the last 100 keys and fills the other 150 parameters with the chunk's first key. The
    // condition needs "is null" because in SQL a null compared with 'O' is not true, and its
    // parentheses keep the "or" from bypassing the key list.
    std::map<qint64, Item> itens;
    consultaEmBlocos(QStringLiteral("Select ") + tag
                         + QStringLiteral(" rownum, sequencial_item_pagamento, sequencial_titulo_pagar, "
                                          "id_titulo_pagar_modalidade, sequencial_pagamento "
                                          "from kepra_fin.item_pagamento_eletronico \n"
                                          " where sequencial_item_pagamento in "),
                     QStringLiteral("   and (retorno <> 'O' or retorno is null) "), chaves, porConsulta,
                     [&](db::Query& q) {
                         itens[q.FieldByName(QLatin1String("SEQUENCIAL_ITEM_PAGAMENTO")).AsLargeInt()] = {
                             q.FieldByName(QLatin1String("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt(),
                             valorSimples(q.FieldByName(QLatin1String("ID_TITULO_PAGAR_MODALIDADE"))),
                             q.FieldByName(QLatin1String("SEQUENCIAL_PAGAMENTO")).AsLargeInt()};
                     });
    // A key missing from the map either does not exist or already has RETORNO 'O'; the caller
    // cannot tell which from here.
    return itens;
}

std::map<qint64, Transferencia> localizaTransferencias(const std::vector<qint64>& chaves, const QString& tag,
                                                       int porConsulta)
{
    // Same chunks and same open-row condition as localizaItens, but a transfer carries only its
    // payment.
    std::map<qint64, Transferencia> transferencias;
    consultaEmBlocos(QStringLiteral("Select ") + tag
                         + QStringLiteral(" rownum, id_item_pagamento_transf, sequencial_pagamento "
                                          "from kepra_fin.item_pagamento_transferencia\n"
                                          " where id_item_pagamento_transf in "),
                     QStringLiteral("   and (retorno <> 'O' or retorno is null)"), chaves, porConsulta,
                     [&](db::Query& q) {
                         transferencias[q.FieldByName(QLatin1String("ID_ITEM_PAGAMENTO_TRANSF")).AsLargeInt()] = {
                             q.FieldByName(QLatin1String("SEQUENCIAL_PAGAMENTO")).AsLargeInt()};
                     });
    return transferencias;
}

std::map<QString, QString> localizaRastreamentos(const std::vector<QString>& codigos, const QString& tag,
                                                 int porConsulta)
{
    // No state condition here, so a code is found whatever became of its title. When rows share a
    // code, the one read last stays in the map.
    std::map<QString, QString> modalidades;
    consultaEmBlocos(QStringLiteral("Select ") + tag
                         + QStringLiteral(" rownum, codigo_rastreamento, id_titulo_pagar_modalidade "
                                          "from kepra_fin.titulo_pagar_modalidade\n"
                                          " where codigo_rastreamento in "),
                     QString(), codigos, porConsulta, [&](db::Query& q) {
                         modalidades[q.FieldByName(QLatin1String("CODIGO_RASTREAMENTO")).AsString()] =
                             valorSimples(q.FieldByName(QLatin1String("ID_TITULO_PAGAR_MODALIDADE")));
                     });
    return modalidades;
}

} // namespace kf::payment_return
