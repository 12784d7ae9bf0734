// The content of one boleto from its title row; see emissao_conteudo.h.
#include "boleto_issuing/emissao_conteudo.h"

#include "core/util/conversion_error.h"
#include "core/util/string_utils.h"

#include <array>

namespace kf::boleto_issuing {

using boleto::TblMoeda;

namespace {

// Added to Instrucoes as an entry of its own, so it takes up one of the eight instruction lines.
// OitoLinhasInstrucao copies it untrimmed.
const QString kBlank2 = QStringLiteral("  ");

// Reads an amount the title can't do without. A blank column doesn't throw, because valor()
// answers a default amount for it; only text that fails to parse does. The exception leaves
// PreencheBoleto and no content is returned.
TblMoeda valorExigido(const LinhaEmissao& linha, const char* coluna)
{
    auto v = linha.valor(coluna);
    if (!v)
        throw ConversionError(QStringLiteral("'%1' não é um valor de ponto flutuante válido (%2)")
                                  .arg(linha.texto(coluna), QString::fromLatin1(coluna)));
    return *v;
}

// raw × raw / 10000 (a product of two four-decimal amounts), rounded half away from zero.
qint64 produto(qint64 a, qint64 b, qint64 divisor)
{
    // The product is taken in 128 bits because two raw amounts overflow 64: 1.000.000,00 is raw
    // 10^10, and its square is 10^20. Only the quotient has to fit qint64. Half the divisor is
    // added to the magnitude and the sign put back afterwards, so with divisor 10000 a product of
    // 15000 gives 2 and -15000 gives -2.
    __int128 p = __int128(a) * b;
    __int128 q = p >= 0 ? (p + divisor / 2) / divisor : -((-p + divisor / 2) / divisor);
    return qint64(q);
}

// Writes an amount with a decimal comma and two digits, with dots between thousands if agrupado.
// For 123456789 centavos the dots go in from the right, at 4 and then at 1, giving "1.234.567,89".
QString formata(TblMoeda valor, bool agrupado)
{
    const qint64 c = valor.centavos();
    // The sign is set aside before the split into whole part and cents. Otherwise -5 centavos
    // would lose it in the whole part, which is 0, instead of giving "-0,05".
    const qint64 a = c < 0 ? -c : c;
    QString inteiro = QString::number(a / 100);
    if (agrupado)
        for (int i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, QLatin1Char('.'));
    return (c < 0 ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',')
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The whole trimmed text has to match one of the two formats; a time is read and dropped. Blank
// text, an impossible day or another layout gives nullopt, which the title's date fields turn into
// a null QDate.
std::optional<QDate> dataDeTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* formato : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss"}) {
        QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (dt.isValid())
            return dt.date();
    }
    return std::nullopt;
}

// One placeholder: its text and how its replacement is worked out (nullopt:
// the step failed and leaves the text).
struct Marcador {
    const char* marcador;
    std::optional<QString> (*valor)(const LinhaEmissao&, int g, int opcao);
    // The FlagsObservacao member set when the placeholder occurs in the text; nullptr for those
    // that leave no trace.
    int FlagsObservacao::*flag;
};

// A blank column still prints an amount, the default one; nullopt, which leaves the placeholder
// standing, comes only from unparsable text.
std::optional<QString> duasCasas(const LinhaEmissao& l, const char* coluna)
{
    auto v = l.valor(coluna);
    return v ? std::optional<QString>(formataDuasCasas(*v)) : std::nullopt;
}

// Blank and unreadable dates differ here: a blank column gives an empty string, so the placeholder
// disappears, while an unreadable one gives nullopt and the placeholder stays in the text. A time
// is dropped, so "05/03/2024 10:20:30" prints as "05/03/2024".
std::optional<QString> data(const LinhaEmissao& l, const char* coluna)
{
    const QString t = l.texto(coluna);
    if (t.trimmed().isEmpty())
        return QString();
    auto d = dataDeTexto(t);
    return d ? std::optional<QString>(d->toString(QStringLiteral("dd/MM/yyyy"))) : std::nullopt;
}

// Worked through from top to bottom on the same text, so a value put in by one entry is itself
// searched for the entries after it; reordering can change the result. The lambdas capture
// nothing, which is what lets them convert to the plain function pointer in Marcador.
const std::array kMarcadores = {
    Marcador{"<numero nota>", [](const LinhaEmissao& l, int, int) { return std::optional(l.texto("NOTA_SAIDA")); }, nullptr},
    Marcador{"<numero pedido>", [](const LinhaEmissao& l, int, int) { return std::optional(l.texto("NUMERO_PEDIDO")); }, nullptr},
    Marcador{"<codigo cliente>", [](const LinhaEmissao& l, int, int) { return std::optional(l.texto("CODIGO_CLIENTE")); }, nullptr},
    Marcador{"<codigo agente>", [](const LinhaEmissao& l, int, int) { return std::optional(l.texto("CODIGO_REPRESENTANTE")); }, nullptr},
    Marcador{"<valor abatimento>",
             [](const LinhaEmissao& l, int g, int opcao) -> std::optional<QString> {
                 auto v = l.valor("DESCONTO_ABATIMENTO");
                 if (!v)
                     return std::nullopt;
                 // Without the standard wording the observation supplies its own sentence and
                 // needs just the number.
                 if (g != 1)
                     return formataAgrupado(*v);
                 // With the standard wording the placeholder becomes a full sentence, and only for
                 // a positive amount with opcao 0: 12,50 gives " Conceder Abatimento de R$12,50
                 // sobre o Valor do Título". In the other cases it is replaced by nothing.
                 if (v->raw() > 0 && opcao == 0)
                     return QStringLiteral(" Conceder Abatimento de R$") + formataAgrupado(*v)
                            + QStringLiteral(" sobre o Valor do Título");
                 return QString();
             },
             &FlagsObservacao::valorAbatimento},
    Marcador{"<valor_multa>", [](const LinhaEmissao& l, int, int) { return duasCasas(l, "VALOR_MULTA"); }, nullptr},
    Marcador{"<dias protesto>",
             [](const LinhaEmissao& l, int g, int) -> std::optional<QString> {
                 auto d = l.inteiro("DIAS_PROTESTO");
                 if (!d)
                     return std::nullopt;
                 if (g != 1)
                     return QString::number(*d);
                 // With the standard wording 5 gives "Sujeito a Protesto após 5 dias do
                 // Vencimento", and zero or less removes the placeholder. With any other g the
                 // bare number is printed, zero included.
                 if (*d > 0)
                     return QStringLiteral("Sujeito a Protesto após %1 dias do Vencimento").arg(*d);
                 return QString();
             },
             &FlagsObservacao::diasProtesto},
    Marcador{"<valor multa>", [](const LinhaEmissao& l, int, int) { return duasCasas(l, "VALOR_MULTA"); }, nullptr},
    Marcador{"<multa>", [](const LinhaEmissao& l, int, int) { return duasCasas(l, "MULTA"); }, nullptr},
    Marcador{"<percentual multa>", [](const LinhaEmissao& l, int, int) { return duasCasas(l, "MULTA"); }, nullptr},
    Marcador{"<valor mora diaria>", [](const LinhaEmissao& l, int, int) { return duasCasas(l, "MORA_DIARIA"); }, nullptr},
    Marcador{"<percentual mora diaria>", [](const LinhaEmissao& l, int, int) { return duasCasas(l, "PERCENTUAL_MORA_DIARIA"); }, nullptr},
    Marcador{"<valor desconto>", [](const LinhaEmissao& l, int, int) { return duasCasas(l, "VALOR_DESCONTO"); }, nullptr},
    Marcador{"<percentual desconto>", [](const LinhaEmissao& l, int, int) { return duasCasas(l, "DESCONTO"); }, nullptr},
    Marcador{"<data desconto>", [](const LinhaEmissao& l, int, int) { return data(l, "DATA_DESCONTO"); }, nullptr},
    Marcador{"<data protesto>", [](const LinhaEmissao& l, int, int) { return data(l, "DATA_PROTESTO"); }, nullptr},
};

// Pads a numeric code to a minimum width: "1234" with 9 digits gives "000001234". Surplus leading
// zeros go, since the text is read as a number first, but a longer number is not cut. Text that
// isn't a number, empty text included, comes back unchanged.
QString formatoZeros(const QString& texto, int digitos)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0')) : texto;
}

// The -1 stands in for an unreadable code, so it matches no bank; a blank code reads as 0.
bool ehBanco(const LinhaEmissao& l, int codigo) { return l.inteiro("CODIGO_BANCO").value_or(-1) == codigo; }

// The fixed lines of the billing method, after the observation.
void LinhasFixas(const LinhaEmissao& l, const ContextoEmissao& c, bool temObservacao, int diasProtestoFlag,
                 boleto::TblTitulo& t)
{
    QStringList& ins = t.Instrucoes;
    const bool opcao2 = c.opcaoValor == 2;
    const bool correspondente320 = l.texto("BANCO_CORRESPONDENTE").trimmed() == QLatin1String("320");
    if (c.metodoFaturamento == QLatin1String("METODO_B") && l.inteiro("EMPRESA_LOCAL").value_or(0) == 1) {
        // The limit is 300,00 and is exclusive: a title of exactly 300,00 gets the 20 day line,
        // and 300,01 the 05 day line.
        const TblMoeda valor = valorExigido(l, "VALOR");
        ins << kBlank2
            << (valor.raw() > TblMoeda::fromCentavos(30000).raw()
                    ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                    : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"))
            << kBlank2 << QStringLiteral("C.N.P.J./CEDENTE - ") + c.cgcCedente << kBlank2;
        // These two blanks stand where the spacer and the observation would have been. The lines
        // then number eight with the invoice line below as the last, which is as many as
        // OitoLinhasInstrucao takes.
        if (!temObservacao)
            ins << kBlank2 << kBlank2;
        // A whole number is printed from its value, so "00123" becomes "123"; any other text is
        // printed as it stands.
        auto nota = l.inteiro("NOTA_SAIDA");
        ins << QStringLiteral("(") + l.texto("CODIGO_CLIENTE_REPRESENTANTE") + QStringLiteral(") (NF: ")
                   + (nota ? QString::number(*nota) : l.texto("NOTA_SAIDA")) + QStringLiteral(")");
    } else if (c.metodoFaturamento == QLatin1String("METODO_E") && !temObservacao) {
        const QString cobrar = QStringLiteral("Apos o vencimento cobrar ") + l.texto("MULTA") + QStringLiteral("%");
        // Tested before the correspondent, so bank 453 gets its species and its protest line even
        // when the correspondent is 320.
        if (ehBanco(l, 453)) {
            t.EspecieDocumento = boleto::edFatura;
            if (!opcao2)
                ins << cobrar;
            ins << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
        } else if (!correspondente320) {
            t.EspecieDocumento = boleto::edFatura;
            // Bank 1 takes the species set above but none of these lines.
            if (!ehBanco(l, 1)) {
                if (!opcao2)
                    ins << cobrar;
                ins << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
                if (diasProtestoFlag == 0)
                    ins << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
            }
        }
    } else if (c.metodoFaturamento == QLatin1String("METODO_H") && ehBanco(l, 107)) {
        t.EspecieDocumento = boleto::edFatura;
        if (!opcao2) {
            // MULTA multiplies VALOR directly, with no division by 100. With 0,0010 and 1500,00
            // the raw values are 10 and 15000000; their product over 10000 is raw 15000, printed
            // as "1,50".
            const TblMoeda m = valorExigido(l, "MULTA"), v = valorExigido(l, "VALOR");
            ins << QStringLiteral("Após o vencimento cobrar R$")
                       + formataAgrupado(TblMoeda::fromRaw(produto(m.raw(), v.raw(), 10000)))
                       + QStringLiteral(" diários, referentes a mora.");
        }
        ins << QStringLiteral("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
    }
    // Applies to every billing method and comes last. Option 2 also drops the "cobrar" lines
    // above, since the amount is declared as already updated.
    if (opcao2)
        ins << QStringLiteral("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.")
            << QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
}

void PreencheCedente(const LinhaEmissao& l, const ContextoEmissao& c, boleto::TblTitulo& t)
{
    auto& ced = t.Cedente;
    auto& conta = ced.ContaBancaria;
    // The tests on banco below use the row's own code, not the one given to the engine. A blank or
    // unreadable code becomes 0 and takes the general branches.
    const qint64 banco = l.inteiro("CODIGO_BANCO").value_or(0);
    // Banks 107 and 741 are printed under 237, the same mapping as CodigoBancoMotor.
    conta.Banco.setCodigo(banco == 107 || banco == 741 ? QStringLiteral("237") : l.texto("CODIGO_BANCO"));
    // Bank 604 takes NOME_BENEFICIARIO even when it is empty; the others fall back to the
    // context's name when the row has none.
    ced.Nome = banco == 604 ? l.texto("NOME_BENEFICIARIO")
               : l.texto("NOME_CEDENTE").isEmpty() ? c.cedente
                                                   : l.texto("NOME_CEDENTE");
    if (l.inteiro("IMPRIME_ENDERECO_CEDENTE").value_or(0) == 1)
        ced.EnderecoCedente = l.texto("ENDERECO_CEDENTE");
    ced.IdentificacaoEmpresa = l.texto("IDENTIFICACAO_EMPRESA_COBRANCA");
    ced.CodigoEmpresaBanco = l.texto("CODIGO_EMPRESA_BANCO");
    // The beneficiary codes by bank. Bank 1 keeps CODIGO_EMPRESA_BANCO as its
    // convênio, as every bank outside 707 and 224 does.
    if (banco == 707) {
        ced.CodigoCedente = formatoZeros(l.texto("CODIGO_CEDENTE_DAYCOVAL"), 9);
        ced.DigitoCodigoCedente = l.texto("DIGITO_CEDENTE_DAYCOVAL");
        ced.CodigoConvenio = l.texto("OPERACAO_DAYCOVAL");
    } else if (banco == 224) {
        // Bank 224 uses the ordinary code columns but takes its convênio from the same column as
        // 707.
        ced.CodigoCedente = formatoZeros(l.texto("CODIGO_CEDENTE"), 9);
        ced.DigitoCodigoCedente = l.texto("DIGITO_CEDENTE");
        ced.CodigoConvenio = l.texto("OPERACAO_DAYCOVAL");
    } else {
        const QString codigo = l.texto("CODIGO_CEDENTE");
        // Bank 33 pads to 7 when the code has at most 7 characters: "12345" gives "0012345", where
        // the other banks here get "000012345". A longer code for bank 33 is padded to 9.
        ced.CodigoCedente = formatoZeros(codigo, banco == 33 && codigo.size() <= 7 ? 7 : 9);
        ced.DigitoCodigoCedente = l.texto("DIGITO_CEDENTE");
        ced.CodigoConvenio = l.texto("CODIGO_EMPRESA_BANCO");
    }
    // Measured on the row's text, because the padded CodigoCedente is already 9 digits wide for
    // bank 104.
    ced.Cedente7posicoes = banco == 104 && l.texto("CODIGO_CEDENTE").size() == 7;
    conta.NumeroConta = l.texto("CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = l.texto("DIGITO_CONTA_CORRENTE_DEFAULT");
    conta.TipoConta = l.texto("TIPO_CONTA");
    conta.BancoCorrespondente = l.texto("BANCO_CORRESPONDENTE");
    conta.UsoBanco = l.texto("USO_BANCO_COBRANCA");
    conta.ImprimirDigitoBoleto = int(l.inteiro("IMPRIME_DIGITO_VERIFICADOR").value_or(0));
    conta.CIP = l.texto("CIP");
    conta.NossoNumeroRegraPadrao = int(l.inteiro("NOSSO_NUMERO_REGRA_PADRAO").value_or(0));
    conta.BoletoResponsabilidade = l.vazio("BOLETO_RESPONSABILIDADE") ? QStringLiteral("B") : l.texto("BOLETO_RESPONSABILIDADE");
    t.AceiteDocumento = l.texto("ACEITE_COBRANCA") == QLatin1String("S") ? boleto::adSim : boleto::adNao;
    // Has to follow the branches above, since it replaces the convênio they set.
    if (banco == 246 || banco == 643)
        ced.CodigoConvenio = l.texto("CODIGO_CONVENIO_PAGAMENTO");
    if (banco == 453) {
        // The contract is cut from fixed positions: "0000AB12345671" gives type "AB", number
        // "1234567" and digit "1". A shorter text leaves the later parts empty.
        const QString id = l.texto("IDENTIFICACAO_EMPRESA_COBRANCA");
        conta.TipoContrato = id.mid(4, 2);
        conta.NumeroContrato = id.mid(6, 7);
        conta.DigitoContrato = id.mid(13, 1);
    }
    // With correspondent 320 the company's registered name, document and full address come from
    // the context instead of the row.
    if (l.texto("BANCO_CORRESPONDENTE").trimmed() == QLatin1String("320")) {
        ced.RazaoSocial = c.cedente;
        ced.NumeroCPFCGC = SoNumerosFormatado15(c.cgcCedente);
        ced.Endereco.Rua = c.enderecoCedente;
        ced.Endereco.setCEP(c.cepCedente);
        ced.Endereco.Bairro = c.bairroCedente;
        ced.Endereco.Cidade = c.cidadeCedente;
        ced.Endereco.setEstado(c.ufCedente);
    }
    // Runs after the 320 block, so for an unregistered 399 title the row's street replaces the one
    // set there. The test is on the code held by the account, after the mapping above.
    if (conta.Banco.Codigo() == QLatin1String("399") && l.inteiro("COBRANCA_REGISTRADA").value_or(1) == 0) {
        ced.Endereco.Rua = l.texto("ENDERECO_CEDENTE");
        ced.Endereco.Complemento = l.texto("COMPLEMENTO_CEDENTE");
    }
    // Agency and correspondent account come from the context, which the caller must have filled
    // for this title.
    conta.CodigoAgencia = c.codigoAgenciaDefault;
    conta.DigitoAgencia = c.digitoAgenciaDefault;
    conta.CodigoAgenciaCorrespondente = c.codigoAgenciaCorrespondente;
    conta.DigitoAgenciaCorrespondente = c.digitoAgenciaCorrespondente;
    conta.NumeroContaCorrespondente = c.numeroContaCorrespondente;
    conta.DigitoContaCorrespondente = c.digitoContaCorrespondente;
    conta.PostoAgencia = c.postoAgencia;
}

void PreencheValores(const LinhaEmissao& l, const ContextoEmissao& c, boleto::TblTitulo& t)
{
    t.ValorDocumento = valorExigido(l, "VALOR");
    // Option 2 stops after the document amount: discount, abatement and interest keep their
    // initial values, and unparsable text in those columns doesn't throw.
    if (c.opcaoValor == 2)
        return;
    const TblMoeda valorDesconto = valorExigido(l, "VALOR_DESCONTO");
    const QString& m = c.metodoFaturamento;
    auto dataDesconto = dataDeTexto(l.texto("DATA_DESCONTO"));
    // For these three methods VALOR_DESCONTO is an abatement rather than a discount, and only
    // METODO_E gives it a date. The other methods fill the discount and its date.
    if (m == QLatin1String("METODO_C") || m == QLatin1String("METODO_H") || m == QLatin1String("METODO_E")) {
        t.ValorAbatimento = valorDesconto;
        if (m == QLatin1String("METODO_E"))
            t.DataAbatimento = dataDesconto.value_or(QDate());
    } else {
        t.DataDesconto = dataDesconto.value_or(QDate());
        t.ValorDesconto = valorDesconto;
    }
    const TblMoeda mora = valorExigido(l, "MORA_DIARIA");
    // Under calculation METODO_C, MORA_DIARIA is a percentage of the document amount, so the
    // divisor is 10000 for the scale times 100 for the percent. For 1000,00 at 0,0333 it is
    // 10000000 × 333 / 1000000 = 3330 raw, or 0,3330 a day. Otherwise the column is already an
    // amount.
    t.ValorMoraJuros = c.calculoMora == QLatin1String("METODO_C")
                           ? TblMoeda::fromRaw(produto(t.ValorDocumento.raw(), mora.raw(), 1000000))
                           : mora;
}

void PreencheSacado(const LinhaEmissao& l, boleto::TblTitulo& t)
{
    t.Sacado.Nome = l.texto("NOME_CLIENTE");
    // Only an exact "F" makes a natural person, whose document is kept as the row has it; any
    // other value is treated as a company and its document goes through SoNumerosFormatado15.
    if (l.texto("TIPO_INSCRICAO") == QLatin1String("F")) {
        t.Sacado.TipoInscricao = boleto::tiPessoaFisica;
        t.Sacado.NumeroCPFCGC = l.texto("CNPJ_CLIENTE");
    } else {
        t.Sacado.TipoInscricao = boleto::tiPessoaJuridica;
        t.Sacado.NumeroCPFCGC = SoNumerosFormatado15(l.texto("CNPJ_CLIENTE"));
    }
    t.Sacado.Endereco.Rua = l.texto("ENDERECO");
    t.Sacado.Endereco.setCEP(l.texto("CEP"));
    t.Sacado.Endereco.Bairro = l.texto("BAIRRO");
    t.Sacado.Endereco.Cidade = l.texto("CIDADE");
    t.Sacado.Endereco.setEstado(l.texto("UF"));
    // The guarantor is filled when the row names any correspondent bank or asks for it explicitly;
    // otherwise SacadoAvalista stays untouched.
    if (!l.vazio("BANCO_CORRESPONDENTE") || l.inteiro("IMPRIME_SACADOR_AVALISTA").value_or(0) == 1) {
        t.SacadoAvalista.Nome = l.texto("SACADOR_AVALISTA");
        t.SacadoAvalista.NumeroCPFCGC = FormataDocumentoAvalista(l.texto("SACADOR_AVALISTA_CNPJ"));
    }
}

} // namespace

// Blank is a value here, the default amount; nullopt means that there was text and it didn't
// parse.
std::optional<TblMoeda> LinhaEmissao::valor(const char* coluna) const
{
    const QString t = texto(coluna).trimmed();
    if (t.isEmpty())
        return TblMoeda();
    TblMoeda v;
    if (!TblMoeda::parse(t, &v))
        return std::nullopt;
    return v;
}

// Blank reads as 0, so a caller's value_or default applies only to text that is not a whole
// number.
std::optional<qint64> LinhaEmissao::inteiro(const char* coluna) const
{
    const QString t = texto(coluna).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n;
    // A number written with decimals is accepted if they are zero: raw 50000 gives 5, while raw
    // 55000 leaves a remainder and gives nullopt.
    auto v = valor(coluna);
    if (v && v->raw() % 10000 == 0)
        return v->raw() / 10000;
    return std::nullopt;
}

QString formataDuasCasas(TblMoeda valor) { return formata(valor, false); }
QString formataAgrupado(TblMoeda valor) { return formata(valor, true); }

// Replaces every occurrence of each known placeholder, matching case exactly, and reports through
// flags which of the tracked ones were present. Flags from an earlier call are cleared first.
QString SubstituiVariaveisObservacao(const QString& texto, const LinhaEmissao& linha, int gerarObsPadrao,
                                     int opcaoValor, FlagsObservacao& flags)
{
    flags = {};
    QString resultado = texto;
    for (const Marcador& m : kMarcadores) {
        const QString marcador = QString::fromUtf8(m.marcador);
        if (!resultado.contains(marcador))
            continue;
        // Set before the value is worked out, so the flag says that the placeholder was in the
        // text even if its replacement fails or is empty. PreencheBoleto relies on this for
        // DescontoAbatimento.
        if (m.flag)
            flags.*(m.flag) = 1;
        if (auto valor = m.valor(linha, gerarObsPadrao, opcaoValor))
            resultado.replace(marcador, *valor);
    }
    return resultado;
}

// Returns exactly eight lines of at most 70 characters. An observation with visible text is the
// only source used, and the instructions, fixed lines included, are then left out; they serve when
// the observation is blank.
QStringList OitoLinhasInstrucao(const QString& observacaoSubstituida, const QStringList& instrucoes)
{
    QStringList linhas;
    if (!observacaoSubstituida.trimmed().isEmpty()) {
        QString resto = observacaoSubstituida;
        // Line breaks are removed without putting a space in their place; only full stops divide
        // the text.
        resto.remove(QLatin1Char('\r'));
        resto.remove(QLatin1Char('\n'));
        for (int i = 0; i < 8; ++i) {
            const qsizetype ponto = resto.indexOf(QLatin1Char('.'));
            // A line needs its closing full stop: "Nao receber. Multa 2%." gives two lines and six
            // empty ones, and a remainder without a full stop gives none. A ninth sentence is not
            // taken.
            if (ponto < 0) {
                linhas << QString();
                continue;
            }
            // Trimmed before the cut, so the space after the previous full stop doesn't use up one
            // of the 70 characters.
            linhas << resto.left(ponto + 1).trimmed().left(70);
            resto.remove(0, ponto + 1);
        }
        return linhas;
    }
    for (int i = 0; i < 8; ++i)
        linhas << (i < instrucoes.size() ? instrucoes[i].left(70) : QString());
    return linhas;
}

QString CodigoBancoMotor(const QString& codigoBanco)
{
    const QString c = codigoBanco.trimmed();
    return c == QLatin1String("107") || c == QLatin1String("741") ? QStringLiteral("237") : c;
}

// Chooses the carteira to print. CARTEIRA_IMPRESSAO wins where the row has one, except for the
// banks whose value is fixed here; without it come the defaults by bank, and last the row's
// CARTEIRA.
QString CarteiraBoleto(const LinhaEmissao& l, const QString& metodoFaturamento)
{
    const qint64 banco = l.inteiro("CODIGO_BANCO").value_or(0);
    const qint64 registrada = l.inteiro("COBRANCA_REGISTRADA").value_or(1);
    const qint64 tipoCobranca = l.inteiro("TIPO_COBRANCA_CARTEIRA").value_or(0);
    if (!l.texto("CARTEIRA_IMPRESSAO").isEmpty()) {
        if (banco == 741)
            return QStringLiteral("19");
        // For bank 399 the fixed codes replace CARTEIRA_IMPRESSAO only when the collection type is
        // 0 and the registration is 1 or 0; other combinations keep the row's text.
        if (banco == 399 && tipoCobranca == 0 && registrada == 1)
            return QStringLiteral("CSB");
        if (banco == 399 && tipoCobranca == 0 && registrada == 0)
            return QStringLiteral("CNR");
        return l.texto("CARTEIRA_IMPRESSAO");
    }
    if (banco == 453)
        return QStringLiteral("CS-46");
    if (banco == 422 && metodoFaturamento == QLatin1String("METODO_H"))
        return QStringLiteral("02");
    // Without CARTEIRA_IMPRESSAO the collection type plays no part, and anything but 1 counts as
    // unregistered.
    if (banco == 399)
        return registrada == 1 ? QStringLiteral("CSB") : QStringLiteral("CNR");
    if (banco == 741)
        return QStringLiteral("19");
    return l.texto("CARTEIRA");
}

// Keeps the digits, strips leading zeros and pads to 14: "012.345.678-90" gives "00001234567890".
// Text without digits gives fifteen zeros instead, and more than 14 significant digits are not
// cut.
QString FormataDocumentoAvalista(const QString& texto)
{
    const QString digitos = SoNumeros(texto);
    if (digitos.isEmpty())
        return QStringLiteral("000000000000000");
    QString sem = digitos;
    // Stops at one character, so a text of zeros ends as "0" and is padded to fourteen zeros.
    while (sem.size() > 1 && sem.startsWith(QLatin1Char('0')))
        sem.remove(0, 1);
    return sem.rightJustified(14, QLatin1Char('0'));
}

// Fills the whole title from the row and the context, then derives the texts kept beside it. The
// order matters: the observation sets the flags read further down, and the instruction list must
// be complete before the eight lines are taken. An unparsable required amount throws
// ConversionError; an unreadable date only leaves a null one.
ConteudoBoleto PreencheBoleto(const LinhaEmissao& l, const ContextoEmissao& c)
{
    ConteudoBoleto r;
    boleto::TblTitulo& t = r.titulo;
    t.LocalPagamento = l.texto("LOCAL_PAGAMENTO");
    if (t.LocalPagamento.isEmpty())
        t.LocalPagamento = ehBanco(l, 341) ? QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ") : l.texto("CIDADE");
    t.Cedente.LinhaDigitavelRecibPagador = l.texto("LINHA_DIGITAVEL_RECIB_PAGADOR");
    t.DataVencimento = dataDeTexto(l.texto("DATA_VENCIMENTO")).value_or(QDate());
    t.DataJuliana = l.texto("VENCIMENTO_JULIANO");
    t.Parcela = l.texto("PARCELA");
    t.TipoIdentificadorBoleto = int(l.inteiro("TIPO_IDENTIFICADOR_BOLETO").value_or(4));
    t.CobrancaRegistrada = int(l.inteiro("COBRANCA_REGISTRADA").value_or(1));
    PreencheCedente(l, c, t);
    t.DataDocumento = dataDeTexto(l.texto("DATA_EMISSAO")).value_or(QDate());
    t.NumeroDocumento = TrocaCaracteresEspeciais(l.texto("NUMERO_TITULO"));
    t.DataProcessamento = c.agora.date();
    t.NossoNumero = c.numeroBoletoTitulo;
    t.Carteira = CarteiraBoleto(l, c.metodoFaturamento);
    PreencheValores(l, c, t);

    // Observation, placeholders and the fixed lines.
    t.GeraObsevacaoPadraoVariaveis = 0;
    t.Instrucoes.clear();
    r.observacaoBoleto = c.observacaoBoleto.value_or(QString());
    // Presence is what counts, not content: an empty observation still suppresses the METODO_E
    // lines, although OitoLinhasInstrucao then falls back to the instructions.
    const bool temObservacao = c.observacaoBoleto.has_value();
    if (temObservacao) {
        // The spacer before the observation is left out for correspondent 320.
        if (l.texto("BANCO_CORRESPONDENTE").trimmed() != QLatin1String("320"))
            t.Instrucoes << kBlank2;
        t.GeraObsevacaoPadraoVariaveis = c.gerarObsPadraoVariaveis;
        r.observacaoSubstituida =
            SubstituiVariaveisObservacao(*c.observacaoBoleto, l, c.gerarObsPadraoVariaveis, c.opcaoValor, r.flags);
        t.Instrucoes << r.observacaoSubstituida;
    }
    LinhasFixas(l, c, temObservacao, r.flags.diasProtesto, t);

    // Comes after LinhasFixas so that an explicit species in the row overrides the edFatura set
    // there. Any other text keeps what the title already has.
    const QString especie = l.texto("ESPECIE_BOLETO").trimmed();
    if (especie == QLatin1String("DM"))
        t.EspecieDocumento = boleto::edDuplicataMercantil;
    else if (especie == QLatin1String("DMI"))
        t.EspecieDocumento = boleto::edDuplicataMercantialIndicacao;
    PreencheSacado(l, t);
    // The abatement goes into its own field only if the context asks for it and the observation
    // had no "<valor abatimento>", so that it isn't given twice. Under option 2 the field is not
    // touched.
    if (c.opcaoValor != 2)
        t.DescontoAbatimento = c.descontoAbatimentoBoleto != 1 || r.flags.valorAbatimento == 1
                                   ? TblMoeda()
                                   : valorExigido(l, "DESCONTO_ABATIMENTO");
    // When the context leaves this unset, the title keeps its own default.
    if (c.imprimeComprovanteEntrega)
        t.ImprimeComprovanteEntrega = *c.imprimeComprovanteEntrega == 1 ? boleto::aSim : boleto::aNao;

    r.linhasInstrucao = OitoLinhasInstrucao(r.observacaoSubstituida, t.Instrucoes);
    // Only this copy is cut to 70 characters; the title keeps the full text.
    r.localPagamento = t.LocalPagamento.left(70);
    r.postoAgencia = c.postoAgencia;
    // Six values in fixed order. Empty ones keep their separator, so "1234" and "5" alone give
    // "1234|5||||" and each value can be found by position.
    r.dadosAgenciaBoleto = QStringList{c.codigoAgenciaDefault, c.digitoAgenciaDefault, c.codigoAgenciaCorrespondente,
                                       c.digitoAgenciaCorrespondente, c.numeroContaCorrespondente,
                                       c.digitoContaCorrespondente}
                               .join(QLatin1Char('|'));
    return r;
}

} // namespace kf::boleto_issuing
