// The container's plain-text report (TblCobranca::GerarRelatorio). Dates and
// amounts are written in Brazilian form by the engine itself (dd/mm/yyyy,
// hh:mm:ss, 1.234,50), so the report is the same on every machine whatever
// its locale.
#include "boleto_engine/blArquivos.h"

#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blDigitos.h"

namespace kf::boleto {

namespace {

// Frame lines of 80 columns: this one encloses the file header, traco() closes each title.
QString igual() { return QString(80, u'='); }
QString traco() { return QString(80, u'-'); }

// An invalid date gives an empty text, so a caller that prints a label first must test the date
// itself or accept a bare label.
QString data(const QDate& d) { return d.toString(kFormatoData); }

QString dataHora(const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    const QString dia = data(dt.date());
    // Midnight is taken as "no time given" and prints the date alone, so a file stamped at exactly
    // 00:00:00 shows no hour.
    return dt.time() == QTime(0, 0) ? dia : dia + u' ' + dt.time().toString(u"hh:mm:ss");
}

// "#,##0.00" with a thousands dot and a decimal comma, from whole cents.
QString valor(TblMoeda m)
{
    const qint64 c = m.centavos();
    // Works on the magnitude and adds the sign at the end, so that neither the remainder nor the
    // grouping meets a minus: -123450 cents gives "50" and "1234", then "-1.234,50".
    quint64 v = quint64(c < 0 ? -c : c);
    const QString centavos = QString::number(v % 100).rightJustified(2, u'0');
    QString inteiro = QString::number(v / 100);
    // Going from right to left keeps the remaining positions valid after each insertion: "1234567"
    // becomes "1234.567", then "1.234.567". Stopping at i > 0 keeps "123" from gaining a leading
    // dot.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    return (c < 0 ? QStringLiteral("-") : QString()) + inteiro + u',' + centavos;
}

bool temData(const QDate& d) { return d.isValid(); }
// Zero and negative amounts count as absent, so their lines are left out. The test is on the raw
// ten-thousandths, so an amount below one cent still counts as present.
bool temValor(TblMoeda m) { return m.raw() > 0; }
// Text made only of blanks counts as absent.
bool temTexto(const QString& s) { return !s.trimmed().isEmpty(); }

// Plain pointers to UTF-8 literals let the table be constexpr; textoOcorrencia makes the QString
// when one is needed.
struct TextoOcorrencia {
    TTipoOcorrencia tipo;
    const char* texto;
};

// Searched by the enum value, not indexed by it, so the order of the rows is free and a new
// occurrence only needs a row of its own.
constexpr TextoOcorrencia kOcorrencias[] = {
    {toRemessaRegistrar, "Registrar o título no banco"},
    {toRemessaBaixar, "Baixar o título no banco"},
    {toRemessaDebitarEmConta, "Debitar em conta"},
    {toRemessaConcederAbatimento, "Conceder abatimento"},
    {toRemessaCancelarAbatimento, "Cancelar abatimento"},
    {toRemessaConcederDesconto, "Conceder desconto"},
    {toRemessaCancelarDesconto, "Cancelar desconto"},
    {toRemessaAlterarVencimento, "Alterar vencimento"},
    {toRemessaProtestar, "Protestar o título"},
    {toRemessaCancelarInstrucaoProtesto, "Cancelar instrução de protesto"},
    {toRemessaDispensarJuros, "Dispensar juros"},
    {toRemessaAlterarNomeEnderecoSacado, "Alterar nome e endereço do sacado"},
    {toRemessaOutrasOcorrencias, "Outras ocorrências de remessa"},
    {toRetornoRegistroConfirmado, "Registro do título foi confirmado"},
    {toRetornoRegistroRecusado, "Registro do título foi recusado"},
    {toRetornoComandoRecusado, "Comando recusado"},
    {toRetornoLiquidado, "O título foi liquidado"},
    {toRetornoBaixado, "O título foi baixado"},
    {toRetornoRecebimentoInstrucaoBaixar, "Recebimento de instrução para baixar título"},
    {toRetornoBaixaOuLiquidacaoEstornada, "Baixa / liquidação estornada"},
    {toRetornoTituloEmSer, "Título em ser"},
    {toRetornoRecebimentoInstrucaoConcederAbatimento, "Recebimento de instrução para conceder abatimento"},
    {toRetornoAbatimentoConcedido, "Abatimento concedido"},
    {toRetornoRecebimentoInstrucaoCancelarAbatimento, "Recebimento de instrução para cancelar abatimento"},
    {toRetornoAbatimentoCancelado, "Abatimento cancelado"},
    {toRetornoRecebimentoInstrucaoConcederDesconto, "Recebimento de instrução para conceder desconto"},
    {toRetornoDescontoConcedido, "Desconto concedido"},
    {toRetornoRecebimentoInstrucaoCancelarDesconto, "Recebimento de instrução para cancelar desconto"},
    {toRetornoDescontoCancelado, "Desconto cancelado"},
    {toRetornoRecebimentoInstrucaoAlterarDados, "Recebimento de instrução para alterar dados"},
    {toRetornoDadosAlterados, "Dados alterados"},
    {toRetornoRecebimentoInstrucaoAlterarVencimento, "Recebimento de instrução para alterar vencimento"},
    {toRetornoVencimentoAlterado, "Vencimento alterado"},
    {toRetornoRecebimentoInstrucaoProtestar, "Recebimento de instrução para protestar título"},
    {toRetornoProtestado, "Título protestado"},
    {toRetornoRecebimentoInstrucaoSustarProtesto, "Recebimento de instrução para sustar protesto"},
    {toRetornoProtestoSustado, "Protesto sustado"},
    {toRetornoDebitoEmConta, "Debitado em conta"},
    {toRetornoRecebimentoInstrucaoAlterarNomeSacado, "Recebimento de instrução para alterar nome do sacado"},
    {toRetornoNomeSacadoAlterado, "Nome do sacado alterado"},
    {toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "Recebimento instrução para alterar endereço do sacado"},
    {toRetornoEnderecoSacadoAlterado, "Endereço do sacado alterado"},
    {toRetornoEncaminhadoACartorio, "Título encaminhado para cartório"},
    {toRetornoRetiradoDeCartorio, "Título retirado do cartório"},
    {toRetornoRecebimentoInstrucaoDispensarJuros, "Recebimento de instrucão para dispensar juros"},
    {toRetornoJurosDispensados, "Juros dispensados"},
    {toRetornoManutencaoTituloVencido, "Manutenção de título vencido"},
    {toRetornoRecebimentoInstrucaoAlterarTipoCobranca, "Recebimento de instrução para alterar tipo de cobrança"},
    {toRetornoTipoCobrancaAlterado, "Tipo de cobrança alterado"},
    {toRetornoDespesasProtesto, "Despesas com protesto"},
    {toRetornoDespesasSustacaoProtesto, "Despesas com sustação de protesto"},
    {toRetornoProtestoOuSustacaoEstornado, "Protesto ou sustação estornado"},
    {toRetornoDebitoTarifas, "Débito de tarifas"},
    {toRetornoOutrasOcorrencias, "Outra ocorrência de retorno"},
};

// A linear search where the first match wins. A type with no row gets the general text at the end,
// so the report still has its occurrence line.
QString textoOcorrencia(TTipoOcorrencia t)
{
    for (const TextoOcorrencia& o : kOcorrencias)
        if (o.tipo == t)
            return QString::fromUtf8(o.texto);
    return QStringLiteral("Outra ocorrência não identificada");
}

QString layout(TLayoutArquivo l)
{
    // An enum value without a case here prints "Outro"; a new layout needs its own case to be
    // named.
    switch (l) {
    case laCNAB240: return QStringLiteral("CNAB240");
    case laCNAB400: return QStringLiteral("CNAB400");
    default: return QStringLiteral("Outro");
    }
}

QString movimento(TTipoMovimento t)
{
    switch (t) {
    case tmRemessa: return QStringLiteral("Remessa");
    case tmRetorno: return QStringLiteral("Retorno");
    case tmRemessaTeste: return QStringLiteral("Remessa - Teste");
    case tmRetornoTeste: return QStringLiteral("Retorno - Teste");
    default: return QStringLiteral("Outro");
    }
}

// Every line is written even when its value is empty: an invalid DataArquivo leaves the label
// alone. The title lines further down are mostly dropped instead. Labels are padded to one width
// so that the colons line up.
void cabecalho(const TblCobranca& c, QStringList& r)
{
    r << igual() << QString();
    r << QStringLiteral("Nome do arquivo  : ") + c.NomeArquivo;
    r << QStringLiteral("Número do arquivo: ") + QString::number(c.NumeroArquivo);
    r << QStringLiteral("Data do arquivo  : ") + dataHora(c.DataArquivo);
    r << QStringLiteral("Layout do arquivo: ") + layout(c.LayoutArquivo);
    r << QStringLiteral("Tipo de movimento: ") + movimento(c.TipoMovimento);
    r << QString() << igual();
}

// Writes one party, beneficiary or payer. It sees only the common TblPessoa part, so the
// beneficiary's code and digit, which belong to TblCedente, come in as pointers. Both must be set
// or both null: the digit is dereferenced whenever the code is not null.
void parte(const TblPessoa& p, const QString* codigoCedente, const QString* digitoCedente, QStringList& r)
{
    switch (p.TipoInscricao) {
    case tiPessoaFisica:
        r << QStringLiteral(" Nome / CPF      : ") + p.Nome + QStringLiteral(" / ")
                + FormatarMascara(u"!###\\.###\\.###\\.###\\-##;0; ", p.NumeroCPFCGC);
        break;
    case tiPessoaJuridica:
        r << QStringLiteral(" Nome / CNPJ     : ") + p.Nome + QStringLiteral(" / ")
                + FormatarMascara(u"!##\\.###\\.###\\/####\\-##;0; ", p.NumeroCPFCGC);
        break;
    // Any other registration type has no mask, so its number is printed as stored.
    default:
        r << QStringLiteral(" Nome / Inscrição: ") + p.Nome + QStringLiteral(" / ") + p.NumeroCPFCGC;
        break;
    }
    const TblEndereco& e = p.Endereco;
    // Joining the parts tests them all at once: a single filled part is enough to write the line.
    // The separators are then written in full, so the missing parts leave gaps between the dashes.
    if (temTexto(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado() + e.CEP()))
        r << QStringLiteral(" Endereço        : ") + e.Rua + u' ' + e.Numero + u' ' + e.Complemento + QStringLiteral(" - ")
                + e.Bairro + QStringLiteral(" - ") + e.Cidade + QStringLiteral(" - ") + e.Estado() + QStringLiteral(" - ")
                + FormatarMascara(u"#####\\-##;0; ", e.CEP());
    const TblContaBancaria& conta = p.ContaBancaria;
    // Besides skipping an empty account, this keeps Nome() from being asked for a bank without a
    // code. A code that has no rule class still makes Nome() throw, and that ends the whole
    // report.
    if (temTexto(conta.Banco.Codigo()))
        r << QStringLiteral(" Banco/Ag./Conta : ") + conta.Banco.Codigo() + u'-' + conta.Banco.Digito()
                + QStringLiteral(" - ") + conta.Banco.Nome() + QStringLiteral(" / ") + conta.CodigoAgencia.trimmed()
                + QStringLiteral(" / ") + conta.NumeroConta.trimmed() + u'-' + conta.DigitoConta.trimmed();
    // The line appears when either part is filled; the dash is written even if the digit is empty,
    // so code 1234 alone reads "1234-".
    if (codigoCedente && temTexto(*codigoCedente + *digitoCedente))
        r << QStringLiteral(" Código cedente  : ") + codigoCedente->trimmed() + u'-' + digitoCedente->trimmed();
}

// Step 20: what the bank credits, in currency.
TblMoeda credito(const TblTitulo& t)
{
    // Adds up raw ten-thousandths and leaves the reduction to cents to valor(). A 100,00 title
    // with 2,50 of collection expense and 1,00 of interest gives 98,50. Amounts whose own lines
    // are hidden because they are negative still count here, the result may itself be negative,
    // and ValorIOF takes no part.
    return TblMoeda::fromRaw(t.ValorDocumento.raw() - t.ValorDespesaCobranca.raw() - t.ValorAbatimento.raw()
                             - t.ValorDesconto.raw() + t.ValorMoraJuros.raw() + t.ValorOutrosCreditos.raw()
                             - t.ValorOutrasDespesas.raw());
}

// The three linha helpers share one rule: a missing value drops the whole line, label included.
// Labels hold accented letters in UTF-8, hence fromUtf8.
void linhaData(QStringList& r, const char* rotulo, const QDate& d)
{
    if (temData(d))
        r << QString::fromUtf8(rotulo) + data(d);
}

void linhaValor(QStringList& r, const char* rotulo, TblMoeda m)
{
    if (temValor(m))
        r << QString::fromUtf8(rotulo) + valor(m);
}

void linhaTexto(QStringList& r, const char* rotulo, const QString& s)
{
    // Only the test trims; the text is written with the blanks it came with.
    if (temTexto(s))
        r << QString::fromUtf8(rotulo) + s;
}

void valores(const TblTitulo& t, QStringList& r)
{
    // Written without a test, so a title with no amount shows 0,00.
    r << QStringLiteral("Valor documento  : ") + valor(t.ValorDocumento);
    linhaValor(r, "Despesa cobrança : ", t.ValorDespesaCobranca);
    // The date and the amount of the abatement are tested separately, so either can appear alone.
    // For the discount and the interest below, the date is shown only together with an amount.
    linhaData(r, "Abatimento até   : ", t.DataAbatimento);
    linhaValor(r, "Valor abatimento : ", t.ValorAbatimento);
    if (temValor(t.ValorDesconto)) {
        // A date changes what the amount is called: with one, the label presents it as a value per
        // day; without one, as a single value. The same holds for the interest.
        if (temData(t.DataDesconto)) {
            r << QStringLiteral("Desconto até     : ") + data(t.DataDesconto);
            r << QStringLiteral("Vr. desconto/dia : ") + valor(t.ValorDesconto);
        } else {
            r << QStringLiteral("Valor desconto   : ") + valor(t.ValorDesconto);
        }
    }
    if (temValor(t.ValorMoraJuros)) {
        if (temData(t.DataMoraJuros)) {
            r << QStringLiteral("Juros a partir de: ") + data(t.DataMoraJuros);
            r << QStringLiteral("Valor juros/dia  : ") + valor(t.ValorMoraJuros);
        } else {
            r << QStringLiteral("Valor mora/juros : ") + valor(t.ValorMoraJuros);
        }
    }
    linhaValor(r, "Outros acréscimos: ", t.ValorOutrosCreditos);
    linhaValor(r, "Valor IOF        : ", t.ValorIOF);
    // The credit is worked out only for titles with a credit date; the others get no line rather
    // than a zero.
    if (temData(t.DataCredito))
        r << QStringLiteral("Valor do crédito : ") + valor(credito(t));
}

void titulo(const TblTitulo& t, QStringList& r)
{
    r << QString();
    r << QStringLiteral("Tipo ocorrência  : ") + textoOcorrencia(t.TipoOcorrencia);
    linhaTexto(r, "Motivo rejeição  : ", t.MotivoRejeicaoComando);
    linhaTexto(r, "Seu número       : ", t.SeuNumero);
    // Not left to linhaTexto because the check digit may have to be appended: number 12345 with
    // digit 7 reads "12345-7". The digit is computed only when ImprimirDigitoBoleto is exactly 1;
    // with any other value the number stands alone.
    if (temTexto(t.NossoNumero)) {
        QString nn = QStringLiteral("Nosso número     : ") + t.NossoNumero;
        if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1)
            nn += u'-' + t.DigitoNossoNumero();
        r << nn;
    }
    linhaTexto(r, "Carteira         : ", t.Carteira);
    linhaTexto(r, "Número documento : ", t.NumeroDocumento);
    linhaData(r, "Data documento   : ", t.DataDocumento);
    linhaData(r, "Data vencimento  : ", t.DataVencimento);
    linhaData(r, "Data ocorrência  : ", t.DataOcorrencia);
    linhaData(r, "Data crédito     : ", t.DataCredito);
    valores(t, r);
    linhaData(r, "Protestar em     : ", t.DataProtesto);
    linhaData(r, "Baixar em        : ", t.DataBaixa);
    r << QStringLiteral("CEDENTE");
    parte(t.Cedente, &t.Cedente.CodigoCedente, &t.Cedente.DigitoCodigoCedente, r);
    r << QStringLiteral("SACADO");
    // A payer has no beneficiary code, so the null pointers suppress that line.
    parte(t.Sacado, nullptr, nullptr, r);
    // All instructions go into one list entry, each ended by CR LF: "A" and "B" become
    // "A\r\nB\r\n". A reader of the list therefore cannot take one entry for one printed line.
    QString instrucoes;
    for (const QString& l : t.Instrucoes)
        instrucoes += l + QStringLiteral("\r\n");
    // If the instructions are all blank, the joined text holds only white space and line ends,
    // which the test trims away, so the heading is left out too.
    if (temTexto(instrucoes))
        r << QStringLiteral("<INSTRUÇÕES>     :") << instrucoes;
    r << QString() << traco();
}

} // namespace

// Writes the header, then the titles in container order; an empty container gives the header
// alone. The list is local, so an exception raised for one title, by its bank name or check digit
// for instance, leaves the caller with no partial report.
QStringList TblCobranca::GerarRelatorio() const
{
    QStringList r;
    cabecalho(*this, r);
    for (int i = 0; i < m_titulos.Count(); ++i)
        titulo(m_titulos.GetItem(i), r);
    return r;
}

} // namespace kf::boleto
