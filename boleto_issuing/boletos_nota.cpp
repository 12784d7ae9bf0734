// The pre-printed invoice boletos (see the header). The run is its list of
// steps; each bank's page is a table in the manual's terms (line, column or
// end column, font, content).
#include "boleto_issuing/boletos_nota.h"

#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/report/text_printer.h"
#include "core/routines/database_routines.h"
#include "core/util/conversion_error.h"
#include "core/util/extenso.h"

#include <QLocale>

namespace kf::boleto_issuing {

using report::comp12;
using report::comp17;
using report::comp20;
using report::negrito;

namespace {

// The value is mantissa / 10^escala, so "1234,56" is held as 123456 with escala 2. Keeping amounts
// and factors as integers lets the rounding be done once, in arredonda, with no binary fraction
// error before it.
struct Decimal {
    qint64 mantissa = 0;
    int escala = 0;
};

// Gives nullopt for empty text, a lone sign, a second separator or a foreign character. Point and
// comma both count as the decimal separator, so grouped text such as "1.234,56" is refused rather
// than read as thousands.
std::optional<Decimal> decimalDeTexto(QString t)
{
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    Decimal d;
    bool ponto = false;
    bool digito = false;
    for (const QChar c : t) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (ponto)
                return std::nullopt;
            ponto = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            // Checked before the digit is added: the mantissa stays within 17 digits, which a
            // qint64 holds, and the scale within 12. Longer text is refused, not cut, and a
            // thirteenth decimal is refused even when it is a zero.
            if (d.escala >= 12 || d.mantissa > 99'999'999'999'999'999 / 10)
                return std::nullopt;
            d.mantissa = d.mantissa * 10 + (c.unicode() - '0');
            digito = true;
            if (ponto)
                ++d.escala;
        } else {
            return std::nullopt;
        }
    }
    if (!digito)
        return std::nullopt;
    if (negativo)
        d.mantissa = -d.mantissa;
    return d;
}

// value * 10^-divisor, rounded half away from zero.
qint64 arredonda(__int128 valor, int divisor)
{
    __int128 p = 1;
    for (int i = 0; i < divisor; ++i)
        p *= 10;
    // Doubling before the division keeps the half that integer division would drop. For 12345 and
    // divisor 1: 24690 / 10 = 2469, then (2469 + 1) / 2 = 1235. The work is done on the magnitude
    // and the sign put back, so -12345 gives -1235.
    const __int128 q = (valor < 0 ? -valor : valor) * 2 / p;
    const __int128 r = (q + 1) / 2;
    return qint64(valor < 0 ? -r : r);
}

}

// The common text form of a field, for printing and for the number parsing below. Null becomes an
// empty string, which the page printing skips, and a date-time loses its time of day.
QString textoDoCampo(db::Field& f)
{
    const QVariant v = f.Value();
    if (v.isNull())
        return {};
    if (f.DataType() == db::FieldType::Date || f.DataType() == db::FieldType::DateTime)
        return f.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Fixed notation with the shortest exact digits: an exponent form would contain an "e", which
    // decimalDeTexto refuses, and a whole number comes out without decimals, as abreDados needs
    // for toLongLong.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    return v.toString();
}

// A null or empty amount counts as zero, while text that is not a number throws and so stops the
// run. Callers therefore cannot tell a missing amount from a real zero.
qint64 centavosDoCampo(db::Field& f)
{
    const QString t = textoDoCampo(f);
    if (t.isEmpty())
        return 0;
    const auto c = centavosDeTexto(t);
    if (!c)
        throw ConversionError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(t));
    return *c;
}

namespace {

// Works from the right: "1234567" gets a point at 4, then at 1, giving "1.234.567". It expects
// bare digits; a sign would be counted as one, turning "-123" into "-.123", so callers pass the
// magnitude and add the sign afterwards.
QString agrupa(QString digitos)
{
    for (int i = int(digitos.size()) - 3; i > 0; i -= 3)
        digitos.insert(i, QLatin1Char('.'));
    return digitos;
}

} // namespace

std::optional<qint64> centavosDeTexto(const QString& texto)
{
    const auto d = decimalDeTexto(texto);
    if (!d)
        return std::nullopt;
    // Multiplying by 100 in 128 bits comes before the scale is removed, so there is a single
    // rounding: "12,345" is 1234500 / 1000 = 1234.5, which gives 1235 cents.
    return arredonda(__int128(d->mantissa) * 100, d->escala);
}

QString formataValor(qint64 centavos)
{
    const qint64 a = centavos < 0 ? -centavos : centavos;
    const QString r = agrupa(QString::number(a / 100)) + QLatin1Char(',') +
                      QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    // The sign comes from the original amount because the whole part may be zero: -5 gives "0,05"
    // from the magnitude and must still print as "-0,05".
    return centavos < 0 ? QLatin1Char('-') + r : r;
}

QString formataInteiro(qint64 numero)
{
    const QString r = agrupa(QString::number(numero < 0 ? -numero : numero));
    return numero < 0 ? QLatin1Char('-') + r : r;
}

QString formataMoeda(qint64 centavos)
{
    // The minus goes before the currency symbol, so the amount is negated first to keep
    // formataValor from adding a second one: -5 gives "-R$ 0,05".
    return centavos < 0 ? QStringLiteral("-R$ ") + formataValor(-centavos) : QStringLiteral("R$ ") + formataValor(centavos);
}

// Reads whatever row the dataset stands on at the moment of the call, so a LinhaBoleto is valid
// for its row until the cursor moves.
QString LinhaBoleto::texto(const char* campo) const
{
    return textoDoCampo(dados.FieldByName(QLatin1String(campo)));
}

qint64 LinhaBoleto::centavos(const char* campo) const
{
    return centavosDoCampo(dados.FieldByName(QLatin1String(campo)));
}

namespace {

// Contents shared by the pages.
QString vencimento(const LinhaBoleto& l) { return l.texto("DATA_VENCIMENTO"); }
QString emissao(const LinhaBoleto& l) { return l.texto("DATA_EMISSAO"); }
QString numeroTitulo(const LinhaBoleto& l) { return l.texto("NUMERO_TITULO"); }
QString valor(const LinhaBoleto& l) { return formataValor(l.centavos("VALOR")); }
QString cidade(const LinhaBoleto& l) { return l.texto("CIDADE"); }
// The printed number carries thousands points, 1234567 as "1.234.567", whereas marcaImpresso
// stores the plain digits.
QString numeroBoleto(const LinhaBoleto& l) { return formataInteiro(l.numero); }
QString protesto5(const LinhaBoleto&) { return QStringLiteral("PROTESTAR 05 DIAS APÓS O VENCIMENTO"); }
QString nomeCgc(const LinhaBoleto& l) { return l.texto("NOME_CGC_CLIENTE"); }
// The separator is fixed text, so this line is printed even when both fields are null; the same
// holds for the other joined contents below.
QString enderecoBairro(const LinhaBoleto& l) { return l.texto("ENDERECO") + QStringLiteral(" - ") + l.texto("BAIRRO"); }
QString cepCidade(const LinhaBoleto& l) { return l.texto("CEP") + QStringLiteral(" - ") + l.texto("CIDADE"); }
QString cepCidadeUf(const LinhaBoleto& l) { return cepCidade(l) + QStringLiteral(" - ") + l.texto("UF"); }
QString razaoCnpj(const LinhaBoleto& l) { return l.texto("RAZAO_SOCIAL") + QStringLiteral(" - ") + l.texto("CNPJ_CLIENTE"); }
// The invoice line is split at character 55 without regard to words; notaParte2 continues from
// there with up to 111 more characters. With no invoice line both are empty and their rows are
// skipped.
QString notaParte1(const LinhaBoleto& l) { return l.linhaNota.left(55); }
QString notaParte2(const LinhaBoleto& l) { return l.linhaNota.mid(55, 111); }
QString comissao(const LinhaBoleto&) { return QStringLiteral("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA"); }

// Items are line, column, end column, fonts and content. A column of 0 means the text is aligned
// to end at the end column, as for the amount, which finishes at column 80 whatever its length.
constexpr ItemPagina kBancoDoBrasil[] = {
    {2, 67, 0, negrito | comp12, vencimento},
    {5, 2, 0, 0, emissao},
    {5, 14, 0, 0, numeroTitulo},
    {5, 38, 0, 0, [](const LinhaBoleto&) { return QStringLiteral("DM"); }},
    {5, 47, 0, 0, [](const LinhaBoleto&) { return QStringLiteral("N"); }},
    {5, 51, 0, 0, emissao},
    {6, 0, 80, 0, valor},
    {8, 2, 0, 0, numeroBoleto},
    {9, 2, 0, 0, [](const LinhaBoleto& l) { return QStringLiteral("Permanencia por dia: ") + formataMoeda(l.centavos("MORA_DIARIA")); }},
    {10, 2, 0, 0, [](const LinhaBoleto&) { return QStringLiteral("Apos o vencimento pagar somente no Banco do Brasil."); }},
    {11, 2, 0, 0, [](const LinhaBoleto& l) { return QStringLiteral("CNPJ cedente : ") + l.texto("CNPJ"); }},
    {12, 2, 0, 0, protesto5},
    {15, 6, 0, 0, nomeCgc},
    {16, 6, 0, 0, enderecoBairro},
    {17, 6, 0, 0, cepCidade},
    {17, 0, 80, 0, [](const LinhaBoleto& l) { return l.texto("CODIGO_CLIENTE_REPRESENTANTE"); }},
};

constexpr ItemPagina kBradesco[] = {
    {1, 68, 0, negrito | comp12, vencimento},
    {2, 1, 0, 0, cidade},
    {5, 1, 0, 0, emissao},
    {5, 13, 0, 0, numeroTitulo},
    {5, 43, 0, 0, emissao},
    {6, 0, 77, 0, valor},
    {8, 1, 0, 0, [](const LinhaBoleto& l) { return formataMoeda(l.centavos("VALOR_DESCONTO")); }},
    {8, 23, 0, 0, [](const LinhaBoleto& l) { return l.texto("DATA_DESCONTO"); }},
    {8, 35, 0, 0, [](const LinhaBoleto& l) { return formataMoeda(l.centavos("MORA_DIARIA")); }},
    {10, 1, 0, 0, numeroBoleto},
    {11, 1, 0, 0, [](const LinhaBoleto& l) { return QStringLiteral("CNPJ cedente: ") + l.texto("CNPJ"); }},
    {12, 1, 0, 0, protesto5},
    {13, 1, 0, 0,
     [](const LinhaBoleto& l) {
         // The fee line appears when the minimum exceeds the title's amount: a minimum of 50,00
         // against 30,00 prints it, equal values do not. A null minimum counts as zero, so a
         // positive amount prints nothing here.
         return l.centavos("VALOR_MINIMO_BOLETO") > l.centavos("VALOR")
                    ? QStringLiteral("Taxa Adicional: ") + formataValor(l.centavos("TAXA_ADICIONAL"))
                    : QString();
     }},
    {14, 1, 0, 0, [](const LinhaBoleto& l) { return l.texto("observacao_especie"); }},
    {15, 5, 0, 0, razaoCnpj},
    {16, 5, 0, 0, enderecoBairro},
    {17, 5, 0, 0, cepCidadeUf},
    {17, 0, 77, 0,
     [](const LinhaBoleto& l) { return l.texto("CODIGO_CLIENTE") + QLatin1Char('/') + l.texto("CODIGO_REPRESENTANTE"); }},
};

constexpr ItemPagina kCredinosp[] = {
    {3, 62, 0, negrito | comp12, vencimento},
    {7, 1, 0, 0, emissao},
    {7, 13, 0, 0, numeroTitulo},
    {7, 44, 0, comp17, emissao},
    {9, 0, 69, 0, valor},
    {12, 1, 0, comp12, comissao},
    {13, 1, 0, comp12, [](const LinhaBoleto&) { return QStringLiteral("DE 5% AO MES"); }},
    {15, 1, 0, comp20, notaParte1},
    {16, 1, 0, comp20, notaParte2},
    {21, 3, 0, comp20, razaoCnpj},
    {22, 3, 0, comp20, enderecoBairro},
    {23, 3, 0, comp20, cepCidadeUf},
};

constexpr ItemPagina kReal[] = {
    {2, 1, 0, 0, cidade},
    {2, 68, 0, negrito | comp12, vencimento},
    {6, 1, 0, 0, emissao},
    {6, 13, 0, 0, numeroTitulo},
    {6, 47, 0, 0, emissao},
    {7, 0, 77, 0, valor},
    {9, 1, 0, 0, [](const LinhaBoleto&) { return QStringLiteral("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%"); }},
    {10, 1, 0, 0, [](const LinhaBoleto&) { return QStringLiteral("AO MES"); }},
    {12, 1, 0, comp20, notaParte1},
    {13, 1, 0, comp20, notaParte2},
    {15, 5, 0, comp20, razaoCnpj},
    {16, 5, 0, comp20, enderecoBairro},
    {17, 5, 0, comp20, cepCidadeUf},
};

// MORA is a factor of the amount: the product in cents, rounded half away from zero.
QString moraMorvani(const LinhaBoleto& l)
{
    const QString t = l.texto("MORA");
    // A null factor is taken as zero and prints "R$ 0,00"; it needs its own case because
    // decimalDeTexto refuses empty text.
    const auto mora = t.isEmpty() ? std::optional<Decimal>(Decimal{}) : decimalDeTexto(t);
    if (!mora)
        throw ConversionError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(t));
    // The product stays exact until the one rounding: 1000,00 with a factor of 0,0033 is 100000 *
    // 33 = 3300000, scaled by 10^4 to 330 cents, or "R$ 3,30".
    return formataMoeda(arredonda(__int128(l.centavos("VALOR")) * mora->mantissa, mora->escala));
}

constexpr ItemPagina kMorvani[] = {
    {2, 2, 0, 0, cidade},
    {2, 62, 0, 0, vencimento},
    {6, 2, 0, 0, emissao},
    {6, 14, 0, 0, numeroTitulo},
    {6, 30, 0, 0, [](const LinhaBoleto&) { return QStringLiteral("DUPL."); }},
    {6, 39, 0, 0, [](const LinhaBoleto&) { return QStringLiteral("N"); }},
    {7, 0, 71, 0, valor},
    {9, 36, 0, 0, moraMorvani},
    {11, 2, 0, 0, [](const LinhaBoleto&) { return QStringLiteral("PROTESTAR APOS 03 DIAS DO VENCIMENTO"); }},
    {12, 2, 0, 0, [](const LinhaBoleto&) { return QStringLiteral("NAO EFETUAR DEPOSITOS"); }},
    {16, 9, 0, 0, nomeCgc},
    {17, 9, 0, 0, enderecoBairro},
    {18, 9, 0, 0, cepCidade},
};

// The steps of the run.

qint64 abreDados(db::Query& q)
{
    q.Open();
    q.First();
    // An empty result is not an error: the run goes on with number 0, which no row will use.
    if (q.IsEmpty())
        return 0;
    // The starting number is taken from the first row alone; the run counts on from it and ignores
    // the column in later rows. A null here throws before the printer is touched.
    const QString t = textoDoCampo(q.FieldByName(QStringLiteral("numero_primeiro_boleto")));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        throw ConversionError::notAnInteger(t);
    return n;
}

void configuraImpressora(const PerfilBoletoNota& perfil, report::TextPrinter& p)
{
    // Without this flag the printer keeps the settings it arrived with, and the profile's line
    // count is not used.
    if (!perfil.configuraImpressora)
        return;
    p.FonteTamanhoPadrao = report::Pitch::S12cpp;
    p.TamanhoQteColunas = 82;
    p.TamanhoQteLinhas = perfil.linhas;
    if (perfil.oitoLpp)
        p.TamanhoQteLPP = report::Lpp::Oito;
}

// The row's title key taken as a whole number.
qint64 chaveTitulo(db::Dataset& dados)
{
    const QString t = textoDoCampo(dados.FieldByName(QStringLiteral("sequencial_titulo_receber")));
    const auto c = centavosDeTexto(t);
    // Unlike an amount, a missing key is not read as zero: empty text throws, so no update runs
    // with a made-up key.
    if (!c)
        throw ConversionError::notAnInteger(t);
    // Going through cents accepts a key that arrives as a decimal: "123" becomes 12300 and then
    // 123 again.
    return *c / 100;
}

bool temCooperativa()
{
    const QVariant c = ConfigKepra(QStringLiteral("CODIGO_COOPERATIVA"));
    return !c.isNull() && c.toDouble() > 0;
}

// "Nota Fiscal: " + the title's OBSERVACAO2 values joined by "/"; empty with none.
QString linhaNotaFiscal(db::Query& observacoes, const LinhaBoleto& l)
{
    // One query object serves all rows of the run, so it is closed before the new key is bound;
    // the Open below then fetches this title's notes.
    observacoes.Close();
    observacoes.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsInteger(chaveTitulo(l.dados));
    observacoes.Open();
    QStringList valores;
    for (observacoes.First(); !observacoes.Eof(); observacoes.Next())
        valores << textoDoCampo(observacoes.FieldByName(QStringLiteral("OBSERVACAO2")));
    observacoes.Close();
    // Two notes 101 and 102 give "Nota Fiscal: 101/102". A null note still takes its place and
    // leaves two slashes together.
    return valores.isEmpty() ? QString() : QStringLiteral("Nota Fiscal: ") + valores.join(QLatin1Char('/'));
}

void imprimePagina(const PerfilBoletoNota& perfil, report::TextPrinter& p, const LinhaBoleto& l)
{
    for (const ItemPagina& item : perfil.pagina) {
        const QString texto = item.conteudo(l);
        if (texto.isEmpty())
            continue;
        // End alignment: "1.234,56" has 8 characters, so an end column of 80 starts it at 80 + 1 -
        // 8 = 73. The column is worked out from the character count alone, whatever the item's
        // fonts.
        const int coluna = item.coluna > 0 ? item.coluna : item.fim + 1 - int(texto.size());
        p.ImpF(item.linha, coluna, texto, item.fontes);
    }
}

void marcaImpresso(db::Query& update, db::Dataset& dados, qint64 numero)
{
    update.ParamByName(QStringLiteral("numero_titulo_banco")).SetAsString(QString::number(numero));
    update.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsInteger(chaveTitulo(dados));
    update.ExecSQL();
}

} // namespace

const PerfilBoletoNota& perfilBancoDoBrasil()
{
    static const PerfilBoletoNota p{"banco-do-brasil", true, 24, false, false, kBancoDoBrasil};
    return p;
}
const PerfilBoletoNota& perfilBradesco()
{
    static const PerfilBoletoNota p{"bradesco", true, 24, false, false, kBradesco};
    return p;
}
const PerfilBoletoNota& perfilCredinosp()
{
    // Both flags are on here: eight lines per inch for the 32-line page, and the invoice line for
    // items 15 and 16.
    static const PerfilBoletoNota p{"credinosp", true, 32, true, true, kCredinosp};
    return p;
}
const PerfilBoletoNota& perfilReal()
{
    static const PerfilBoletoNota p{"real", true, 24, false, true, kReal};
    return p;
}
const PerfilBoletoNota& perfilMorvani()
{
    // All flags are off, so configuraImpressora returns at once and the line count of 0 does not
    // reach the printer.
    static const PerfilBoletoNota p{"morvani", false, 0, false, false, kMorvani};
    return p;
}

// Both levels of each pointer are dereferenced, so neither the addresses nor the query and printer
// they lead to may be null. The query must have its SQL and parameters ready, as it is opened
// here.
void ImprimeBoletosNota(const PerfilBoletoNota& perfil, db::Query** queryBoletos, report::TextPrinter** impressora)
{
    qint64 numero = abreDados(**queryBoletos);
    configuraImpressora(perfil, **impressora);
    // A refused setup leaves before the unit of work is opened, so no title is numbered or marked.
    if (!(*impressora)->Setup())
        return;

    // Declared before the two queries, so it is destroyed after them. The updates of all rows
    // share this one unit and become permanent together at the commit.
    db::UnitOfWork unidade(db::Database::require((*queryBoletos)->DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_boletos_nota"));
    db::Query update((*queryBoletos)->DatabaseName());
    update.SetSQLText(QStringLiteral("update KEPRA_FIN.TITULO_RECEBER\n"
                                     "   set NUMERO_TITULO_BANCO = :numero_titulo_banco, SITUACAO = 'I'\n"
                                     " where SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"));
    db::Query observacoes((*queryBoletos)->DatabaseName());
    observacoes.SetSQLText(QStringLiteral("SELECT OBSERVACAO2 FROM KEPRA_FIN.TITULO_RECEBER_OBSERVACAO\n"
                                          " WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber\n"
                                          " ORDER BY ID_TITULO_RECEBER_OBSERVACAO"));
    // The configuration is read once per run, and just for profiles that print the invoice line.
    const bool linhaNota = perfil.linhaNota && temCooperativa();

    (*impressora)->Abrir();
    try {
        db::Query& dados = **queryBoletos;
        // The loop has no step of its own because Next must fall between marking the row and
        // testing for another one.
        for (dados.First(); !dados.Eof();) {
            LinhaBoleto linha{dados, numero, {}};
            if (linhaNota)
                linha.linhaNota = linhaNotaFiscal(observacoes, linha);
            imprimePagina(perfil, **impressora, linha);
            // Must come before Next: the key is read from the current row, and moving first would
            // put this number on the following title.
            marcaImpresso(update, dados, numero);
            dados.Next();
            ++numero;
            // The page break waits until another row is known to exist, so the last boleto is not
            // followed by a blank page. Three rows starting at 500 use 500, 501 and 502 with two
            // breaks.
            if (!dados.Eof())
                (*impressora)->Novapagina();
        }
    } catch (...) {
        (*impressora)->Cancelar();
        // Rethrowing skips both Fechar and the commit, so a failure on a later row does not commit
        // the numbers given to earlier ones.
        throw;
    }
    (*impressora)->Fechar();
    // Comes after Fechar, so an exception while closing the print job also leaves the titles
    // uncommitted.
    unidade.commit();
}

void ImprimeBoletosNotaSaidaBancoDoBrasil(db::Query** q, report::TextPrinter** p) { ImprimeBoletosNota(perfilBancoDoBrasil(), q, p); }
void ImprimeBoletosNotaSaidaBradesco(db::Query** q, report::TextPrinter** p) { ImprimeBoletosNota(perfilBradesco(), q, p); }
void ImprimeBoletosNotaSaidaCredinosp(db::Query** q, report::TextPrinter** p) { ImprimeBoletosNota(perfilCredinosp(), q, p); }
void ImprimeBoletosNotaSaidaReal(db::Query** q, report::TextPrinter** p) { ImprimeBoletosNota(perfilReal(), q, p); }
void ImprimeBoletoMorvani(db::Query** q, report::TextPrinter** p) { ImprimeBoletosNota(perfilMorvani(), q, p); }

} // namespace kf::boleto_issuing
