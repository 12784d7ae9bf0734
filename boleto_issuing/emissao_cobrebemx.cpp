// The ActiveX boleto component's road; see emissao_cobrebemx.h. The
// component's e-mail user, password and image addresses are settings, never
// written into the code or a log.
#include "boleto_issuing/emissao_cobrebemx.h"

#include "boleto_issuing/emissao_janela.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/app/settings.h"
#include "core/db/query.h"
#include "core/util/conversion_error.h"
#include "core/util/string_utils.h"

namespace kf::boleto_issuing {

namespace {

// Prints the window's current title through a component addressed by property paths and method
// names. The window creates the component, writes the account and layout settings, clears the
// document list, adds one document and fills it, then validates the bank number. Only after that
// is the title's content built, handed over and printed. The shipped component records each write
// and call, and does real work only on the print call, using the title it was given just before.
const QString kDoc = QStringLiteral("DocumentosCobranca[0].");
const QString kImpresso = QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.");
const QString kEmail = QStringLiteral("PadroesBoleto.PadroesBoletoEmail.");

// The shipped component: it keeps the writes it is given and prints the
// window's title through the engine.
class ComponenteMotor : public ComponenteCobreBemXGravado {
public:
    // Takes its own copy, so the caller's title may go away afterwards. It has to be called before
    // the print method, which prints whatever copy is held.
    void defineTitulo(const boleto::TblTitulo& titulo) override { titulo_.Assign(titulo); }
    // The call is recorded first and then acted on. Only the print method has an effect here;
    // names such as DocumentosCobranca.Add are just recorded.
    void chama(const QString& metodo) override
    {
        ComponenteCobreBemXGravado::chama(metodo);
        if (metodo == QLatin1String("ImprimeBoletosSemPreview"))
            titulo_.Imprimir();
    }

private:
    boleto::TblTitulo titulo_;
};

QString configuracao(const char* nome)
{
    return kf::setting(QString::fromLatin1(nome));
}

} // namespace

// Searches from the newest write backwards, so a property written twice reads as its last value.
// One that was never written gives an invalid QVariant, which turns into an empty string.
QVariant ComponenteCobreBemXGravado::le(const QString& propriedade) const
{
    for (auto it = escritas.rbegin(); it != escritas.rend(); ++it)
        if (it->first == propriedade)
            return it->second;
    return {};
}

std::unique_ptr<ComponenteCobreBemX> CriaComponenteCobreBemX() { return std::make_unique<ComponenteMotor>(); }

// Works on the current row of Q_Impressao_Boleto_Laser and on NumeroBoletoTitulo, which must be
// set beforehand. Refusals leave by exception before the print call, so a title that fails a check
// prints nothing.
void TF_eDocImpressaoBoleto::ImprimeBoletoCobreBemX()
{
    // The window keeps the component in its member, so what was written can still be inspected
    // after the call; cbx is only a borrowed pointer.
    CobreBemX = criaCobreBemX();
    ComponenteCobreBemX* cbx = CobreBemX.get();
    LinhaDataset l(*Q_Impressao_Boleto_Laser);

    // ConfiguraContaCobreBemX
    QString caminho = Q_ParametrosFinanceiro->IsEmpty()
                          ? QString()
                          : Q_ParametrosFinanceiro->FieldByName(QStringLiteral("CAMINHO_IMAGENS_COBREBEMX")).AsString();
    if (caminho.isEmpty()) {
        // Called from the title window, the refusal is an Error for the caller to report.
        // Otherwise the user sees it in a dialog and SilentAbort ends the work without a second
        // message. The bank number check below follows the same split.
        if (ImpressaoBoletoPelaTelaTituloReceber)
            throw Error(QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro!"));
        MessageDlg(QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro! "), MsgType::Error, mbOK);
        SilentAbort();
    }
    LinhaDataset a(*Q_AgenciaBoleto);
    QString agencia = a.texto("CODIGO_AGENCIA_DEFAULT");
    // The hyphen is added only with a digit: "1234" and "5" give "1234-5", while a blank digit
    // leaves "1234" with no trailing hyphen.
    if (!a.texto("DIGITO_AGENCIA_DEFAULT").trimmed().isEmpty())
        agencia += QLatin1Char('-') + a.texto("DIGITO_AGENCIA_DEFAULT");
    cbx->escreve(QStringLiteral("CodigoAgencia"), agencia);
    cbx->escreve(QStringLiteral("NumeroContaCorrente"),
                 l.texto("CONTA_CORRENTE_DEFAULT") + QLatin1Char('-') + l.texto("DIGITO_CONTA_CORRENTE_DEFAULT"));
    cbx->escreve(QStringLiteral("CodigoCedente"), l.texto("CODIGO_CEDENTE_FORMATADO").trimmed());
    // These three range values are constants; the number of the title itself goes into the
    // document's NossoNumero further down.
    cbx->escreve(QStringLiteral("InicioNossoNumero"), QStringLiteral("1"));
    cbx->escreve(QStringLiteral("FimNossoNumero"), QStringLiteral("4"));
    cbx->escreve(QStringLiteral("ProximoNossoNumero"), QStringLiteral("2"));
    cbx->escreve(kEmail + QStringLiteral("SMTP.Servidor"), QStringLiteral("localhost"));
    cbx->escreve(kEmail + QStringLiteral("SMTP.Porta"), 25);
    cbx->escreve(kEmail + QStringLiteral("SMTP.Usuario"), configuracao("cobrebemx_smtp_usuario"));
    cbx->escreve(kEmail + QStringLiteral("SMTP.Senha"), configuracao("cobrebemx_smtp_senha"));
    cbx->escreve(kEmail + QStringLiteral("URLImagensCodigoBarras"), configuracao("cobrebemx_url_imagens"));
    cbx->escreve(kEmail + QStringLiteral("URLLogotipo"), configuracao("cobrebemx_url_logotipo"));
    cbx->escreve(kEmail + QStringLiteral("PadroesEmail.Assunto"), QStringLiteral("Boleto de Cobrança"));
    cbx->escreve(kEmail + QStringLiteral("PadroesEmail.EmailFrom.Endereco"), l.texto("EMAIL_FINANCEIRO"));
    cbx->escreve(kEmail + QStringLiteral("PadroesEmail.EmailFrom.Nome"), l.texto("NOME_EMPRESA"));
    cbx->escreve(kEmail + QStringLiteral("PadroesEmail.FormaEnvio"), 0);
    // The path is used both as a folder and as a prefix for the logo's file name, so it needs its
    // final backslash: "C:\img" becomes "C:\img\" and then "C:\img\BannerCBX.gif".
    if (!caminho.endsWith(QLatin1Char('\\')))
        caminho += QLatin1Char('\\');
    cbx->escreve(QStringLiteral("CaminhoExe"), caminho);
    cbx->escreve(kImpresso + QStringLiteral("CaminhoImagensCodigoBarras"), caminho);
    cbx->escreve(kImpresso + QStringLiteral("ArquivoLogotipo"), caminho + QStringLiteral("BannerCBX.gif"));
    cbx->escreve(kImpresso + QStringLiteral("MargemSuperior"), 3);

    // PreencheDocumentoCobreBemX
    cbx->chama(QStringLiteral("DocumentosCobranca.Clear"));
    db::Query html;
    html.SetSQLText(QStringLiteral("SELECT HTML_BOLETO_COBREBEMX FROM KEPRA_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"));
    html.ParamByName(QStringLiteral("BANCO")).SetAsString(l.texto("CODIGO_BANCO"));
    html.Open();
    // A missing bank row and an empty column are treated alike: both select the standard layout,
    // and only a filled text switches to the custom receipt.
    const QString recibo = html.IsEmpty() ? QString() : html.FieldByName(QStringLiteral("HTML_BOLETO_COBREBEMX")).AsString();
    if (!recibo.isEmpty()) {
        cbx->escreve(kImpresso + QStringLiteral("LayoutBoleto"), QStringLiteral("PadraoReciboPersonalizado"));
        cbx->escreve(kImpresso + QStringLiteral("HTMLReciboPersonalizado"), recibo);
    } else {
        cbx->escreve(kImpresso + QStringLiteral("LayoutBoleto"), QStringLiteral("CarnetReciboTopo"));
    }
    const ContextoEmissao contexto = Contexto(0);
    FlagsObservacao flags;
    // Replacing the variables also fills flags, so this must run before the flags are copied to
    // the window and before the discount is decided. Without an observation the flags keep their
    // initial values.
    const QString observacao = contexto.observacaoBoleto
                                   ? SubstituiVariaveisObservacao(*contexto.observacaoBoleto, l,
                                                                  contexto.gerarObsPadraoVariaveis, 0, flags)
                                   : QString();
    ObservacaoValorAbatimento = flags.valorAbatimento;
    ObservacaoDiasProtesto = flags.diasProtesto;
    cbx->chama(QStringLiteral("DocumentosCobranca.Add"));
    // The window's clock is used when one is set, which allows a fixed date; both date properties
    // take the same day.
    const QDate hoje = (relogio ? relogio() : QDateTime::currentDateTime()).date();
    cbx->escreve(kDoc + QStringLiteral("NumeroDocumento"), TrocaCaracteresEspeciais(l.texto("NUMERO_DOCUMENTO")));
    cbx->escreve(kDoc + QStringLiteral("NomeSacado"), l.texto("NOME_CLIENTE"));
    // Only "F" writes the number as a CPF; any other type goes to the CNPJ property.
    cbx->escreve(kDoc + (l.texto("TIPO_INSCRICAO") == QLatin1String("F") ? QStringLiteral("CPFSacado") : QStringLiteral("CNPJSacado")),
                 l.texto("CNPJ_CLIENTE"));
    cbx->escreve(kDoc + QStringLiteral("EnderecoSacado"), l.texto("ENDERECO"));
    cbx->escreve(kDoc + QStringLiteral("BairroSacado"), l.texto("BAIRRO"));
    cbx->escreve(kDoc + QStringLiteral("CidadeSacado"), l.texto("CIDADE"));
    cbx->escreve(kDoc + QStringLiteral("EstadoSacado"), l.texto("UF"));
    cbx->escreve(kDoc + QStringLiteral("CepSacado"), l.texto("CEP"));
    cbx->escreve(kDoc + QStringLiteral("DataDocumento"), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    cbx->escreve(kDoc + QStringLiteral("DataProcessamento"), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // The first ten characters keep dd/MM/yyyy and drop a time part. An empty due date is not
    // written at all.
    if (!l.vazio("DATA_VENCIMENTO"))
        cbx->escreve(kDoc + QStringLiteral("DataVencimento"), l.texto("DATA_VENCIMENTO").left(10));
    cbx->escreve(kDoc + QStringLiteral("ValorDocumento"), l.texto("VALOR"));
    // The calculation method picks the property, percentage or amount, while the value comes from
    // the same column. The code that means percentage differs: METODO_C for the interest here,
    // METODO_A for the fine below.
    cbx->escreve(kDoc + (Calculo_Mora == QLatin1String("METODO_C") ? QStringLiteral("PercentualJurosDiaAtraso")
                                                                    : QStringLiteral("ValorJurosDiaAtraso")),
                 l.texto("MORA_DIARIA"));
    cbx->escreve(kDoc + (Calculo_Multa == QLatin1String("METODO_A") ? QStringLiteral("PercentualMultaAtraso")
                                                                     : QStringLiteral("valorMultaAtraso")),
                 l.texto("MULTA"));
    // The discount is written only when the setting is 1 and the observation did not set
    // valorAbatimento; a setting of 1 with that flag at 1 gives "0", so the amount is not stated
    // twice.
    cbx->escreve(kDoc + QStringLiteral("ValorDesconto"),
                 contexto.descontoAbatimentoBoleto != 1 || flags.valorAbatimento == 1 ? QStringLiteral("0")
                                                                                      : l.texto("DESCONTO_ABATIMENTO"));
    cbx->escreve(kDoc + QStringLiteral("ValorOutrosAcrescimos"), 0);
    cbx->escreve(kDoc + QStringLiteral("PadroesBoleto.Demonstrativo"), QString());
    cbx->escreve(kDoc + QStringLiteral("PadroesBoleto.InstrucoesCaixa"), observacao);
    cbx->escreve(kDoc + QStringLiteral("EnderecosEmailSacado[0].Nome"), l.texto("NOME_CLIENTE"));
    cbx->escreve(kDoc + QStringLiteral("EnderecosEmailSacado[0].Endereco"), QString());
    cbx->escreve(kDoc + QStringLiteral("ControleProcessamentoDocumento.Imprime"), 0);
    cbx->escreve(kDoc + QStringLiteral("ControleProcessamentoDocumento.EnviaEmail"), 0);
    cbx->escreve(kDoc + QStringLiteral("ControleProcessamentoDocumento.GravaRemessa"), 0);
    cbx->escreve(kDoc + QStringLiteral("NossoNumero"), NumeroBoletoTitulo);
    const QString mascara = cbx->le(QStringLiteral("MascaraNossoNumero")).toString();
    // True up to and including the mask's own length: with a mask of 11 characters, a number of 11
    // asks for the check digit and one of 12 does not.
    if (!NumeroBoletoTitulo.isEmpty() && NumeroBoletoTitulo.size() < mascara.size() + 1)
        cbx->escreve(QStringLiteral("CalculaDacNossoNumero"), true);
    bool numero = false;
    const qint64 valor = NumeroBoletoTitulo.trimmed().toLongLong(&numero);
    // An empty number and one made only of zeros, such as "000", are refused with the message.
    if (NumeroBoletoTitulo.isEmpty() || (numero && valor == 0)) {
        const QString recusa = QStringLiteral("Nosso Número em branco ou Inválido (") + NumeroBoletoTitulo + QStringLiteral(")");
        if (ImpressaoBoletoPelaTelaTituloReceber)
            throw Error(recusa);
        MessageDlg(recusa, MsgType::Error, mbOK);
        SilentAbort();
    }
    // Reached by a number with letters, by one of blanks only, or by one too large for 64 bits;
    // these raise the conversion error in both ways of calling.
    if (!numero)
        throw ConversionError::notAnInteger(NumeroBoletoTitulo);
    // The content is built only now that the number is accepted, and defineTitulo must come before
    // the print call, which uses the title stored by it.
    ConteudoBoleto conteudo = PreencheBoleto(l, contexto);
    cbx->defineTitulo(conteudo.titulo);
    cbx->chama(QStringLiteral("ImprimeBoletosSemPreview"));
}

} // namespace kf::boleto_issuing
