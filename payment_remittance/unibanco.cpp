// Unibanco's 320-column remittance: its item checks and its profile on the
// shared run. Besides the layout's own checks of modality, bank and boleto
// data (payable titles only), every item is refused before anything is
// written when the file would carry it wrongly or not at all, so that
// nothing is marked as sent without its record:
// - a modality outside the nine the layout writes;
// - modality 05 without gross revenue (its share divides by it);
// - payee data of the control number (bank, agency, account, tax reference)
//   or an operation code that are not digits;
// - an amount that would be negative, or a document value of modality 30
//   that does not fit its 13 digits;
// - a modality 31 boleto whose bar code, as its parts give it, is not 44
//   digits with a right general digit.
// A CODIGO_COMPENSACAO that is empty or no number is neither DOC (5) nor
// TED (7), never a conversion error.
#include "payment_remittance/unibanco.h"

#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/unibanco_records.h"
#include "payment_remittance/verificacao_lote.h"

#include <algorithm>

namespace kf::remittance {

namespace unibanco {

namespace {

bool vazioOuPonto(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() || t == QLatin1String(".");
}

bool soDigitos(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The checks of modality, bank and boleto data, for payable titles.
void verificaTitulo(const ItemRemessa& i, const std::function<void(const QString&)>& falha)
{
    using cnab240::vazio;
    const QString& m = i.MODALIDADE_PAGAMENTO;
    const QString para = QStringLiteral("Para esta modalidade ") + i.DESCRICAO_MODALIDADE;
    auto banco409 = [&] {
        if (cnab240::comoNumero(i.CODIGO_BANCO_FORNECEDOR) != QLatin1String("409"))
            falha(para + QStringLiteral(" o banco do favorecido deve ser 409-Unibanco!"));
    };
    if (m == QLatin1String("02")) {
        banco409();
        bool ok = false;
        const int camara = i.CODIGO_COMPENSACAO.trimmed().toInt(&ok);
        if (!ok || (camara != 5 && camara != 7))
            falha(para + QStringLiteral(" deve ser informado no campo \"Câmaras de Compensação\" a opção DOC ou TED!"));
    }
    if (m == QLatin1String("03")) {
        banco409();
        if (vazioOuPonto(i.NUMERO_TITULO_BANCO))
            falha(QStringLiteral(
                "É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"));
    }
    if (m == QLatin1String("04"))
        banco409();
    if ((m == QLatin1String("30") || m == QLatin1String("31")) && vazioOuPonto(i.NOSSO_NUMERO))
        falha(QStringLiteral("É necessário informar o \"Nosso Número\" na modalidade de pagamento!"));
    if (m == QLatin1String("30")) {
        if (vazio(i.CAMPO_LIVRE))
            falha(QStringLiteral("É necessário informar o \"Campo Livre\"(25 posições) na modalidade de pagamento!"));
        else if (i.CAMPO_LIVRE.trimmed().startsWith(QLatin1Char('5')))
            falha(QStringLiteral("Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma "
                                 "cobrança sem registro!"));
    }
    if (m == QLatin1String("31")) {
        const struct {
            bool faltando;
            const char* campo;
        } exigidos[] = {
            {vazio(i.CODIGO_BANCO_FORNECEDOR), "Código Banco Favorecido"},
            {vazio(i.DIGITO_CODIGO_BARRA), "Dígito do Código de Barra"},
            {vazio(i.FATOR_VENCIMENTO), "Fator de Vencimento"},
            {vazio(i.CAMPO_LIVRE), "Campo Livre"},
            {i.VALOR_DOCUMENTO_VAZIO, "Valor Documento"},
        };
        for (const auto& e : exigidos)
            if (e.faltando)
                falha(QStringLiteral("É necessário informar o \"%1\" na modalidade de pagamento!")
                          .arg(QString::fromUtf8(e.campo)));
    }
}

// What every item needs for its record to be written as it should.
void verificaRegistro(const ItemRemessa& i, const PagamentoEnviado& pagamento, const QDate& hoje,
                      const std::function<void(const QString&)>& falha)
{
    const QString& m = i.MODALIDADE_PAGAMENTO;
    if (cnab240::vazio(m))
        return; // the run's modality check names it
    if (!modalidadeEscrita(m)) {
        falha(QStringLiteral("Modalidade de pagamento %1 não é gerada no arquivo do Unibanco (título %2)!")
                  .arg(m.trimmed(), nomeDoTitulo(i)));
        return;
    }
    if (m == QLatin1String("05") && i.VALOR_RECEITA_BRUTA_ACUMULADA == 0)
        falha(mensagemSemReceitaBruta(i));
    const QString dados = dadosFavorecido(i);
    if (!dados.isEmpty() && (!soDigitos(dados) || !soDigitos(tipoOperacao(i))))
        falha(QStringLiteral("O número de controle do título %1 não pode ser calculado: o banco, a agência e a conta "
                             "(ou a referência do tributo) do favorecido e a câmara de compensação só podem conter "
                             "dígitos!")
                  .arg(nomeDoTitulo(i)));
    const ValoresUnibanco v = valores(i, pagamento.DATA_PAGAMENTO, hoje);
    cnab240::verificaValores(i, {v.pagamento, v.acrescimos, v.deducoes, i.VALOR_DOCUMENTO}, nullptr, falha);
    if (m == QLatin1String("30") && QString::number(i.VALOR_DOCUMENTO).size() > 13)
        falha(QStringLiteral("O valor do documento do título %1 não cabe nas 13 posições do arquivo!").arg(nomeDoTitulo(i)));
    if (m == QLatin1String("31") && !cnab240::codigoBarrasValido(cnab240::codigoBarrasDasPartes(i, false)))
        falha(cnab240::mensagemCodigoBarrasInvalido(i));
}

} // namespace

void verificaItem(const ItemRemessa& i, const ContaPagadora&, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    if (i.TIPO.trimmed() == QLatin1String("D"))
        verificaTitulo(i, falha);
    verificaRegistro(i, pagamento, hoje, falha);
}

PerfilGerador perfil()
{
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7968*/");
    p.esvaziaLog = true;
    p.verificaCnpjCpf = VerificacaoCnpjCpf::PorTitulo;
    p.verificaModalidade = VerificacaoModalidade::TodasAsLinhas;
    p.modalidadeAntesDasProprias = false;
    p.semItens = SemItens::EncerraAposNome;
    p.valorTotalDosItens = false;
    p.diretorioSoVazio = false;
    p.verificaItem = verificaItem;
    p.escreve = escritaPorItem(registros());
    // No batches: the six-digit record number limits the file, header and
    // trailer included.
    p.semLotes = true;
    return p;
}

} // namespace unibanco

void GeraPagamentoEletronicoUnibanco(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, unibanco::perfil());
}

} // namespace kf::remittance
