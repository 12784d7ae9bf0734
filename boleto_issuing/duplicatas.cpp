// The duplicata jobs (see the header). Each job is its list of steps.
#include "boleto_issuing/duplicatas.h"

#include "boleto_issuing/boletos_nota.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/report/raw_printer_port.h"
#include "core/routines/database_routines.h"
#include "core/util/conversion_error.h"
#include "core/util/private_folder.h"
#include "core/util/string_utils.h"
#include "host/host_windows.h"

#include <QDir>
#include <QSaveFile>

namespace kf::boleto_issuing {

namespace {

// Two jobs print duplicatas from the rows of the window's Q_Impressao_Duplicata. The Crestfield
// job turns each row into a block of text lines, gathers the blocks in memory, writes them to one
// file and hands that file to the raw printer port. The Belvarina job rewrites the query's SQL,
// then opens, fills and closes one text-printer job per row, with its side queries rebound to that
// title. Both mark titles through marcaDuplicata, and both select by numbers that must already be
// in KEPRA.CLAUSULA_IN: invoices under CHAVE 0, titles under CHAVE 2.
QString branco(int n) { return QString(n, QLatin1Char(' ')); }

QString texto(db::Dataset& d, const char* campo)
{
    return textoDoCampo(d.FieldByName(QLatin1String(campo)));
}

// Amounts are carried as whole cents from here on, so 12,50 is 1250 and tests such as > 0 are
// exact. Counts are read the same way by romaneioMarchant and textoAcordo, where 3 becomes 300.
qint64 centavos(db::Dataset& d, const char* campo)
{
    return centavosDoCampo(d.FieldByName(QLatin1String(campo)));
}

// Reads a whole number through the cents parser: "1234" becomes 123400 and returns 1234, while
// "12,5" becomes 1250, leaves a remainder of 50 and raises the conversion error, as does a text
// the parser rejects.
qint64 inteiro(db::Dataset& d, const char* campo)
{
    const QString t = texto(d, campo);
    const auto c = centavosDeTexto(t);
    if (!c || *c % 100 != 0)
        throw ConversionError::notAnInteger(t);
    return *c / 100;
}

// QChar::isDigit also accepts decimal digits of other scripts; the limit of 128 keeps only 0 to 9,
// which the fixed-length masks in formata rely on.
QString digitos(const QString& t)
{
    QString r;
    for (const QChar c : t)
        if (c.isDigit() && c.unicode() < 128)
            r += c;
    return r;
}

// Reduces the text to its digits, pads it to the full length and inserts the separators. Each pair
// holds a position in the bare digit string and the character to put there. The argument is
// overwritten only after the checks pass, so a text that raises is left as it came.
QString formata(QString& texto, int tamanho, std::initializer_list<std::pair<int, QChar>> separadores)
{
    const QString d = digitos(texto);
    if (d.isEmpty() || d.size() > tamanho)
        throw ConversionError::notAnInteger(texto);
    // For a CPF, "123456789" becomes "00123456789"; the inserts at 9, 6 and 3 then give
    // "001234567-89", "001234.567-89" and "001.234.567-89".
    QString r = d.rightJustified(tamanho, QLatin1Char('0'));
    // Separators inserted from the right so earlier positions stay valid.
    for (auto it = std::rbegin(separadores); it != std::rend(separadores); ++it)
        r.insert(it->first, it->second);
    texto = r;
    return r;
}

// "12,5": an amount as plain text, Brazilian decimal comma, no trailing zeros.
QString valorComoTexto(qint64 c)
{
    QString r = QString::number(c / 100);
    // The remainder is taken from the absolute value because % keeps the sign in C++. 1205 gives
    // "12" and 5, which is padded to "05" and yields "12,05"; without the padding it would read as
    // 12,5.
    const qint64 resto = (c < 0 ? -c : c) % 100;
    if (resto != 0) {
        QString frac = QStringLiteral("%1").arg(resto, 2, 10, QLatin1Char('0'));
        if (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        // Integer division turns -50 into 0 and loses the sign, so it is put back by hand: -50
        // gives "-0,5". Amounts of -100 and below already carry it from the division.
        if (c < 0 && c / 100 == 0)
            r = QStringLiteral("-0");
        r += QLatin1Char(',') + frac;
    }
    return r;
}

// Runs the statement built by updateDuplicata for one title. The same query object is reused for
// the whole job, so only the parameter changes between rows.
void marcaDuplicata(db::Query& update, qint64 titulo)
{
    update.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsInteger(titulo);
    update.ExecSQL();
}

// The condition on 'G' makes the mark a one-way step: a title in another state, including one
// already at 'I', matches no row and stays as it is. The query must run on the database that
// delivered the titles, which is why both callers pass that query's database name.
std::unique_ptr<db::Query> updateDuplicata(const QString& banco)
{
    auto q = std::make_unique<db::Query>(banco);
    q->SetSQLText(QStringLiteral("UPDATE kepra_fin.titulo_receber tr\n"
                                 "   SET situacao_duplicata = 'I'\n"
                                 " WHERE tr.sequencial_titulo_receber = :p_sequencial_titulo_receber \n"
                                 "   AND tr.situacao_duplicata = 'G'"));
    return q;
}

// Crestfield's steps.

QString arquivoDuplicata()
{
    // A failure to get the private folder is raised again as the application's Error with the same
    // message, so this job reports it in the same form as a failed write in gravaArquivo.
    try {
        return QDir(privateFolder()).filePath(QStringLiteral("Dup.txt"));
    } catch (const PrivateFolderError& e) {
        throw Error(e.message());
    }
}

// Both Crestfield SELECTs pass through here. The given text must already have a WHERE clause and
// use the alias nf, since the added lines begin with "and" and refer to nf. Rows come out in
// invoice number order, which becomes the order of the blocks in the file.
void abreDuplicatas(TF_Nota_Faturada& f, const QString& sql)
{
    f.Q_Impressao_Duplicata.Close();
    f.Q_Impressao_Duplicata.SQL().clear();
    f.Q_Impressao_Duplicata.SQL() << sql
                                  << QStringLiteral("and nf.sequencial_nota_saida in ( SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 0) ")
                                  << QStringLiteral("order by nf.nota_saida");
    f.Q_Impressao_Duplicata.Open();
}

// Answers from a count query bound to the romaneio of the current row of Q_Nota_Fiscal, so that
// dataset must be standing on the invoice being printed. The query is closed first so that it runs
// again with the new parameter.
bool romaneioMarchant(TF_Nota_Faturada& f)
{
    f.Q_VerificaMarchant.Close();
    f.Q_VerificaMarchant.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
        .SetValue(f.Q_Nota_Fiscal.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).Value());
    f.Q_VerificaMarchant.Open();
    return centavos(f.Q_VerificaMarchant, "QUANTIDADE") > 0;
}

// Cuts the amount in words into three pieces of 90 characters. A short text leaves the later
// pieces empty, and anything past 270 characters is not printed. The pieces are left in the
// window's fields, from which duplicataDaLinha copies them.
void extensoCrestfield(TF_Nota_Faturada& f, qint64 valor)
{
    f.Extenso1.SetCentavos(valor);
    f.TextoExtenso = f.Extenso1.Text();
    f.LinhaExtenso1 = f.TextoExtenso.mid(0, 90);
    f.LinhaExtenso2 = f.TextoExtenso.mid(90, 90);
    f.LinhaExtenso3 = f.TextoExtenso.mid(180, 90);
}

// Copies the current row into a plain record, so that linhasCrestfield can lay out the form
// without a dataset or a window.
DuplicataCrestfield duplicataDaLinha(TF_Nota_Faturada& f)
{
    db::Dataset& d = f.Q_Impressao_Duplicata;
    const qint64 valor = centavos(d, "valor");
    DuplicataCrestfield r;
    r.dataEmissao = texto(d, "data_emissao");
    // Invoice 1234 becomes "001234". Six is a minimum width: a longer number is kept whole and
    // pushes the rest of its line to the right.
    r.notaSaida = QStringLiteral("%1").arg(inteiro(d, "nota_saida"), 6, 10, QLatin1Char('0'));
    r.valor = formataValor(valor);
    r.numeroTitulo = texto(d, "numero_titulo");
    r.dataVencimento = texto(d, "data_vencimento");
    r.razaoSocial = texto(d, "razao_social");
    r.endereco = texto(d, "endereco");
    r.descricao = texto(d, "descricao");
    r.uf = texto(d, "uf");
    r.cep = texto(d, "cep");
    r.cgc = texto(d, "cgc");
    r.inscricaoEstadual = texto(d, "inscricao_estadual");
    extensoCrestfield(f, valor);
    r.extenso1 = f.LinhaExtenso1;
    r.extenso2 = f.LinhaExtenso2;
    r.extenso3 = f.LinhaExtenso3;
    return r;
}

// Encodes all lines into one byte array before touching the disk, so a write can be checked
// against a single expected size.
void gravaArquivo(const QString& caminho, const QStringList& linhas)
{
    QByteArray bytes;
    for (const QString& l : linhas) {
        // The printer's control characters go as they are; text in Windows-1252.
        for (const QChar c : l)
            bytes += c.unicode() < 32 ? char(c.unicode()) : fixedwidth::toWindows1252(c.unicode());
        bytes += "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // part way leaves an existing file of that name untouched. Open, full write and commit must
    // all succeed before the file may be sent.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + caminho + QStringLiteral(": ") +
                    arquivo.errorString());
}

} // namespace

QString FormataCNPJ(QString& t)
{
    return formata(t, 14, {{2, QLatin1Char('.')}, {5, QLatin1Char('.')}, {8, QLatin1Char('/')}, {12, QLatin1Char('-')}});
}

QString FormataCPF(QString& t)
{
    return formata(t, 11, {{3, QLatin1Char('.')}, {6, QLatin1Char('.')}, {9, QLatin1Char('-')}});
}

QStringList linhasCrestfield(const DuplicataCrestfield& d)
{
    // The list starts as 36 empty strings, and lines not set below stay empty but are still
    // written. They move the paper on to the next printed field, so the count must match the
    // form's length or each later duplicata drifts. Indexes start at 0: l[9] is the tenth line.
    QStringList l(36);
    // Both characters are below 32, so gravaArquivo writes them as raw bytes. Each block sends the
    // sequence again, and the job ends the file with a different one.
    l[0] = QStringLiteral("\x1b\x0f");
    l[5] = branco(90) + d.dataEmissao;
    // The gaps are counted from the end of the previous value, not from the margin. With a
    // six-character invoice number the amount starts after 38 + 6 + 17 = 61 characters, while the
    // title number's place also depends on the length of the amount.
    l[9] = branco(38) + d.notaSaida + branco(17) + d.valor + branco(17) + d.numeroTitulo + branco(9) + d.dataVencimento;
    l[16] = branco(47) + d.razaoSocial;
    l[17] = branco(47) + d.endereco;
    l[18] = branco(47) + d.descricao.trimmed() + branco(54) + d.uf;
    l[19] = branco(47) + d.descricao + QStringLiteral(" - ") + d.uf + branco(43) + d.cep;
    l[20] = branco(47) + d.endereco;
    l[21] = branco(47) + d.cgc + branco(43) + d.inscricaoEstadual;
    l[24] = branco(47) + d.extenso1.toUpper();
    l[25] = branco(47) + d.extenso2.toUpper();
    l[26] = branco(47) + d.extenso3.toUpper();
    return l;
}

void ImprimeDuplicataCrestfield(TF_Nota_Faturada** formNota)
{
    // The port is checked before a query is opened or a title marked, so a printer problem known
    // at this point ends the job with nothing to undo.
    const report::RawPrinterPort porta = report::RawPrinterPort::daConfiguracao();
    porta.verifica();
    (*formNota)->ArquivoDuplicata = arquivoDuplicata();

    QString sql = (*formNota)->SQL_Duplicata;
    abreDuplicatas(**formNota, sql);
    // The second SELECT is tried only when the first finds nothing and the romaneio qualifies. If
    // it finds nothing either, the job goes on with an empty result.
    if ((*formNota)->Q_Impressao_Duplicata.IsEmpty() && romaneioMarchant(**formNota)) {
        sql = (*formNota)->Q_Duplicata_Marchant.SQLText();
        abreDuplicatas(**formNota, sql);
    }

    // The unit of work and the update take their database from the query that lists the titles, so
    // the marks fall inside this unit.
    const QString banco = (*formNota)->Q_Impressao_Duplicata.DatabaseName();
    db::UnitOfWork unidade(db::Database::require(banco), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_duplicata_crestfield"));
    const auto update = updateDuplicata(banco);
    QStringList linhas;
    db::Query& q = (*formNota)->Q_Impressao_Duplicata;
    // Each row adds its 36 lines and is marked at once. No output exists yet at this stage, so a
    // bad value in a later row ends the job before anything is printed.
    for (q.First(); !q.Eof(); q.Next()) {
        linhas += linhasCrestfield(duplicataDaLinha(**formNota));
        marcaDuplicata(*update, inteiro(q, "sequencial_titulo_receber"));
    }
    // One closing sequence follows all blocks, so three duplicatas give 3 * 36 + 1 = 109 lines.
    // Without rows the file holds this line alone.
    linhas << QStringLiteral("\x1b\x12");
    // The file must be complete before the port reads it, and the commit comes last because a
    // rollback can take back the marks but not what the printer has received.
    gravaArquivo((*formNota)->ArquivoDuplicata, linhas);
    porta.envia((*formNota)->ArquivoDuplicata);
    unidade.commit();
}

namespace {

// Belvarina's steps.

void pedeCondicoes(TF_Nota_Faturada& f)
{
    if (f.CondicoesEspeciaisInformadas)
        return;
    const QString resposta = InputBox(QStringLiteral("Condições Especiais"), QString(), QStringLiteral("5,00%"));
    f.CondicoesEspeciais = resposta.trimmed().isEmpty()
                               ? QString()
                               : QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE %S AO MES").replace(QStringLiteral("%S"), resposta);
    f.CondicoesEspeciaisInformadas = true;
}

// Rebuilds the title query and leaves it on its first row. The column aliases are the names read
// by imprimePaginaBelvarina and cgcFormatado, so renaming one here means changing it there.
void abreTitulos(TF_Nota_Faturada& f)
{
    // Only the setting "O" selects the original due date; any other value, or none, takes the
    // current one. The column goes in as text because SQL cannot bind a column name, and both
    // candidates are constants of this code.
    const QVariant config = ConfigKepra(QStringLiteral("IMPRESSAO_VENCIMENTO_FAT"));
    const QString vencimento = config.toString() == QLatin1String("O") ? QStringLiteral("tr.DATA_VENCIMENTO_ORIGINAL")
                                                                        : QStringLiteral("tr.DATA_VENCIMENTO");
    f.Q_Impressao_Duplicata.Close();
    f.Q_Impressao_Duplicata.SetSQLText(
        QStringLiteral(
            "SELECT tr.sequencial_titulo_receber, tr.numero_titulo, tr.data_emissao, %1 data_vencimento,\n"
            "       tr.valor, tr.desconto, tr.data_desconto, ec.descricao descricao_especie_cobranca,\n"
            "       c.razao_social, COALESCE(c.endereco, '') || ' ' || COALESCE(c.numero, '') endereco, c.cep, c.cgc,\n"
            "       c.tipo_pessoa, c.inscricao_estadual,\n"
            "       COALESCE(c.endereco_cobranca, '') || ' ' || COALESCE(c.numero_cobranca, '')\n"
            "         || CASE WHEN c.cep_cobranca IS NOT NULL THEN ' - CEP.' || c.cep_cobranca ELSE '' END\n"
            "         || CASE WHEN c.cidade_cobranca IS NOT NULL THEN ' - ' || c.cidade_cobranca ELSE '' END\n"
            "         || CASE WHEN c.uf_cobranca IS NOT NULL THEN '-' || c.uf_cobranca ELSE '' END praca_pagamento,\n"
            "       COALESCE(c.bairro_cobranca, c.bairro, ' - ') bairro_cobranca, c.cidade descricao, c.uf,\n"
            "       CASE WHEN rp.codigo_representante IS NULL THEN ''\n"
            "            ELSE rp.codigo_representante || ' - ' || COALESCE(rp.razao_social, '') END representante,\n"
            "       CASE WHEN b.codigo_banco IS NULL THEN '' ELSE b.codigo_banco || ' - ' || COALESCE(b.nome, '') END banco,\n"
            "       tr.abatimento,\n"
            "       (SELECT MAX(TO_CHAR(ns.data_saida, 'DD'))\n"
            "          FROM kepra_fin.relacionamento_titulo_receber rr\n"
            "          JOIN kepra_mat.nota_saida ns ON ns.sequencial_nota_saida = rr.sequencial_nota_saida\n"
            "         WHERE rr.sequencial_titulo_receber = tr.sequencial_titulo_receber) nota_dia_saida\n"
            "  FROM kepra_fin.titulo_receber tr\n"
            "  JOIN kepra_fin.especie_cobranca ec ON ec.id_especie_cobranca = tr.id_especie_cobranca\n"
            "  JOIN kepra_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente\n"
            "  LEFT JOIN kepra_fin.representante rp ON rp.codigo_representante = tr.codigo_representante\n"
            "  LEFT JOIN kepra_fin.banco b ON b.codigo_banco = tr.codigo_banco\n"
            " WHERE tr.data_baixa IS NULL\n"
            "   AND tr.sequencial_titulo_receber IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 2)\n"
            " ORDER BY tr.sequencial_titulo_receber")
            .arg(vencimento));
    f.Q_Impressao_Duplicata.Open();
    f.Q_Impressao_Duplicata.First();
}

// Only the text is set here; imprimeObservacoes binds the title and opens the query for each page.
// The ORDER BY decides the printed order of the lines.
void preparaObservacoes(TF_Nota_Faturada& f)
{
    f.Q_Titulo_Observacao.Close();
    f.Q_Titulo_Observacao.SetSQLText(QStringLiteral(
        "SELECT ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4\n"
        "  FROM KEPRA_FIN.TITULO_RECEBER_OBSERVACAO\n"
        " WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
        " ORDER BY ID_TITULO_RECEBER_OBSERVACAO"));
}

// The inner joins give a row only when the title comes from a PDV sale tied to a rural property.
// For other titles the result is empty, and Propriedade then falls back to the customer's data.
std::unique_ptr<db::Query> consultaPropriedade(const QString& banco)
{
    auto q = std::make_unique<db::Query>(banco);
    q->SetSQLText(QStringLiteral(
        "SELECT pr.INSCRICAO_PRODUTOR, pr.ENDERECO, pr.CIDADE, pr.CEP, pr.UF\n"
        "  FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER r\n"
        "  JOIN KEPRA_FIN.VENDA_PDV v ON v.ID_VENDA_PDV = r.ID_VENDA_PDV\n"
        "  JOIN KEPRA_COOP.PROPRIEDADE_RURAL pr ON pr.ID_PROPRIEDADE_RURAL = v.ID_PROPRIEDADE_RURAL\n"
        " WHERE r.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_receber"));
    return q;
}

// Counts only when both halves hold: the title has an instruction of type 'A', and an order behind
// it has an item with a contractual discount above zero. COUNT without GROUP BY returns one row
// even when nothing matches, so textoAcordo can read it without an empty test.
std::unique_ptr<db::Query> consultaAcordo(const QString& banco)
{
    auto q = std::make_unique<db::Query>(banco);
    q->SetSQLText(QStringLiteral(
        "SELECT COUNT(*) QUANTIDADE\n"
        "  FROM KEPRA_FIN.INSTRUCAO_TITULO it\n"
        "  JOIN KEPRA_FIN.INSTRUCAO_COBRANCA ic ON ic.ID_INSTRUCAO_COBRANCA = it.ID_INSTRUCAO_COBRANCA\n"
        " WHERE it.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_receber\n"
        "   AND ic.CAMPO_MODIFICACAO = 'A'\n"
        "   AND EXISTS (SELECT 1\n"
        "                 FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER r\n"
        "                 JOIN KEPRA_VEN.PEDIDO p ON p.SEQUENCIAL_PEDIDO = r.SEQUENCIAL_PEDIDO\n"
        "                 JOIN KEPRA_VEN.ITEM_PEDIDO ip ON ip.SEQUENCIAL_PEDIDO = p.SEQUENCIAL_PEDIDO\n"
        "                WHERE r.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_receber\n"
        "                  AND ip.DESCONTO_CONTRATUAL > 0)"));
    return q;
}

// Closing first makes the query run again for this title. The text is printed only beside an
// abatimento, so for titles without one the result goes unused.
QString textoAcordo(db::Query& acordo, qint64 titulo)
{
    acordo.Close();
    acordo.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsInteger(titulo);
    acordo.Open();
    return centavos(acordo, "QUANTIDADE") > 0 ? QStringLiteral("REF. ACORDO COMERCIAL") : QString();
}

// The property's value when it has one, else the title's.
struct Propriedade {
    db::Query& q;
    // The choice is made field by field: a property with a city but no CEP prints its own city
    // beside the customer's CEP. The query must already be open for the title on the page.
    QString ou(const char* campo, const QString& senao) const
    {
        if (q.IsEmpty())
            return senao;
        const QString v = texto(q, campo);
        return v.isEmpty() ? senao : v;
    }
};

// The 135 asterisks and the space guarantee at least 136 characters, more than the 3 * 43 = 129
// printed, so no line has blank room at its end. A text of 30 characters fills line one with
// itself, a space and 12 asterisks, and the other two with asterisks alone.
void extensoBelvarina(TF_Nota_Faturada& f, qint64 valor)
{
    f.Extenso1.SetCentavos(valor);
    f.TextoExtenso = f.Extenso1.Text().trimmed() + QLatin1Char(' ') + QString(135, QLatin1Char('*'));
    f.LinhaExtenso1 = f.TextoExtenso.mid(0, 43);
    f.LinhaExtenso2 = f.TextoExtenso.mid(43, 43);
    f.LinhaExtenso3 = f.TextoExtenso.mid(86, 43);
}

// Takes a valid date; month 3 reads entry 2, "MARÇO". The names are decoded as UTF-8 because of
// the cedilla.
QString mesMaiusculo(const QDate& d)
{
    static const char* const meses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                        "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    return QString::fromUtf8(meses[d.month() - 1]);
}

QString cgcFormatado(db::Dataset& d)
{
    QString cgc = texto(d, "cgc");
    // Tested ahead of the formatting so the message can name the title. Too many digits still
    // raise the conversion error: 11 is the limit for any tipo_pessoa other than "J".
    if (digitos(cgc).isEmpty())
        throw Error(QStringLiteral("O CNPJ/CPF do cliente do título ") + texto(d, "numero_titulo") +
                    QStringLiteral(" não contém dígitos!"));
    return texto(d, "tipo_pessoa") == QLatin1String("J") ? FormataCNPJ(cgc) : FormataCPF(cgc);
}

// Places one title on the form; each call gives line, column and text, and the numbers follow the
// pre-printed boxes. It only fills the open job: opening, closing and cancelling belong to the
// caller, which also has to position the property query first.
void imprimePaginaBelvarina(TF_Nota_Faturada& f, const Propriedade& prop, const QString& acordo)
{
    using report::comp12;
    using report::comp17;
    report::TextPrinter& p = f.RDPrintDup;
    db::Dataset& d = f.Q_Impressao_Duplicata;
    const QDate emissao = d.FieldByName(QStringLiteral("data_emissao")).AsDate();
    const QDate vencimento = d.FieldByName(QStringLiteral("data_vencimento")).AsDate();
    const QString ano = QString::number(emissao.year()).rightJustified(4, QLatin1Char('0'));
    const qint64 valor = centavos(d, "valor");
    const qint64 abatimento = centavos(d, "abatimento");
    const qint64 desconto = centavos(d, "desconto");

    p.Imp(7, 56, QStringLiteral("%1").arg(emissao.day(), 2, 10, QLatin1Char('0')) + QStringLiteral(" DE ") +
                     mesMaiusculo(emissao) + QStringLiteral(" DE ") + ano);
    p.Imp(9, 7, mesMaiusculo(emissao));
    p.Imp(9, 22, ano);
    p.ImpF(11, 29, texto(d, "numero_titulo"), comp17);
    p.Imp(11, 38, QStringLiteral("R$"));
    p.Imp(11, 41, formataValor(valor).rightJustified(10));
    p.ImpF(11, 53, texto(d, "numero_titulo"), comp17);
    // A title due on its issue date is payable on presentation, so the box gets that wording in
    // place of a date.
    p.ImpF(11, 62, emissao == vencimento ? QStringLiteral("C/Apresen.") : texto(d, "data_vencimento"), comp12);
    // The abatimento wins: a title that has both shows only the abatimento, and the discount with
    // its limit date appears only when the abatimento is zero.
    if (abatimento > 0) {
        p.ImpF(13, 36, QStringLiteral("R$ ") + valorComoTexto(abatimento) + QLatin1Char(' ') + acordo, comp17);
    } else if (desconto > 0) {
        p.Imp(13, 38, valorComoTexto(desconto));
        p.Imp(13, 60, texto(d, "data_desconto"));
    }
    if (!f.CondicoesEspeciais.isEmpty()) {
        p.ImpF(14, 38, f.CondicoesEspeciais, comp17);
        p.Imp(14, int(f.CondicoesEspeciais.size()) + 40, QStringLiteral(" "));
    }
    p.Imp(15, 39, texto(d, "razao_social"));
    p.Imp(16, 39, prop.ou("ENDERECO", texto(d, "endereco")));
    p.Imp(17, 39, prop.ou("CIDADE", texto(d, "descricao")));
    p.ImpF(17, 66, prop.ou("CEP", texto(d, "cep")), comp17);
    p.ImpF(17, 77, prop.ou("UF", texto(d, "uf")) + QLatin1Char(' '), comp17);
    p.ImpF(18, 39, texto(d, "praca_pagamento").left(70), comp17);
    p.ImpF(19, 39, texto(d, "bairro_cobranca").left(50), comp17);
    p.ImpF(20, 39, cgcFormatado(d), comp17);
    p.ImpF(20, 66, prop.ou("INSCRICAO_PRODUTOR", texto(d, "inscricao_estadual")), comp17);
    // Must run before the next three calls, which print the window fields it fills.
    extensoBelvarina(f, valor);
    p.Imp(22, 38, RemoveAcentos(f.LinhaExtenso1).toUpper());
    p.Imp(23, 38, RemoveAcentos(f.LinhaExtenso2).toUpper());
    p.Imp(24, 38, RemoveAcentos(f.LinhaExtenso3).toUpper());
    // The day comes from a MAX over the linked invoices and is empty when the title has none; the
    // line is then left out.
    const QString dia = texto(d, "nota_dia_saida");
    if (!dia.trimmed().isEmpty())
        p.Imp(31, 29, dia);
    p.Imp(32, 29, texto(d, "descricao_especie_cobranca"));
    // The cut counts the label too: its 16 characters leave 36 for the representative's code and
    // name.
    p.Imp(33, 29, (QStringLiteral("REPRESENTANTE.: ") + texto(d, "representante")).left(52));
}

void imprimeObservacoes(TF_Nota_Faturada& f, qint64 titulo)
{
    db::Query& o = f.Q_Titulo_Observacao;
    o.Close();
    o.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsInteger(titulo);
    o.Open();
    int linha = 13;
    for (o.First(); !o.Eof(); o.Next(), ++linha) {
        f.RDPrintDup.Imp(linha, 2, texto(o, "OBSERVACAO1"));
        f.RDPrintDup.Imp(linha, 5, texto(o, "OBSERVACAO2"));
        f.RDPrintDup.Imp(linha, 13, texto(o, "OBSERVACAO3"));
        if (!texto(o, "OBSERVACAO4").trimmed().isEmpty()) {
            const qint64 c = centavos(o, "OBSERVACAO4");
            // Points are removed so that larger amounts still fit the ten columns, and the right
            // alignment lines up the decimals of successive rows.
            f.RDPrintDup.Imp(linha, 17, formataValor(c).remove(QLatin1Char('.')).rightJustified(10));
        }
    }
    o.Close();
}

} // namespace

void ImprimeDuplicataBelvarina(TF_Nota_Faturada** formNota)
{
    pedeCondicoes(**formNota);
    abreTitulos(**formNota);
    preparaObservacoes(**formNota);
    // Read after abreTitulos so the side queries and the update use the same database as the
    // titles.
    const QString banco = (*formNota)->Q_Impressao_Duplicata.DatabaseName();
    const auto propriedade = consultaPropriedade(banco);
    const auto acordo = consultaAcordo(banco);
    const auto update = updateDuplicata(banco);

    db::Query& q = (*formNota)->Q_Impressao_Duplicata;
    for (q.First(); !q.Eof(); q.Next()) {
        const qint64 titulo = inteiro(q, "sequencial_titulo_receber");
        report::TextPrinter& p = (*formNota)->RDPrintDup;
        p.Abrir();
        // An error while filling the page cancels the open job and then goes on to the caller,
        // which ends the run. Titles printed earlier in the loop keep their marks.
        try {
            const QString textoDoAcordo = textoAcordo(*acordo, titulo);
            propriedade->Close();
            propriedade->ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsInteger(titulo);
            propriedade->Open();
            imprimePaginaBelvarina(**formNota, Propriedade{*propriedade}, textoDoAcordo);
            imprimeObservacoes(**formNota, titulo);
            // A refused setup drops this title's job only: it stays unmarked and the loop moves to
            // the next title.
            if (!p.Setup()) {
                p.Cancelar();
                continue;
            }
        } catch (...) {
            p.Cancelar();
            throw;
        }
        p.Fechar();
        marcaDuplicata(*update, titulo);
    }
}

} // namespace kf::boleto_issuing
