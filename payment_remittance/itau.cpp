// Itaú's CNAB 240 remittance: its item checks and its profile on the shared
// run. Besides the layout's own checks (the service type of a title, the
// typeable line of a bill), an item is refused before anything is written
// when the file would carry it wrongly or not at all, so that nothing is
// marked as sent without its record:
// - a modality this layout writes no segment for (compared exactly, as the
//   records compare the batch's code: "1" is no modality here);
// - a transfer without DOC purpose (a title's is the layout's own check),
//   which keeps it out of every batch;
// - a modality 18 tax without gross revenue (its share cannot be computed);
// - a boleto whose bar code, as its parts give it, is not 44 digits with a
//   right general digit;
// - a numeric column its records write as stored that holds anything but
//   digits;
// - an amount its records carry that would be negative, the written value
//   G - A + D included (the minus sign would make the line longer).
#include "payment_remittance/itau.h"

#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/itau_records.h"
#include "payment_remittance/valores_titulo.h"

namespace kf::remittance {

namespace itau {

void verificaItem(const ItemRemessa& i, const ContaPagadora& conta, const PagamentoEnviado& pagamento, const QDate& hoje,
                  LogRemessa& log)
{
    using cnab240::vazio;
    auto falha = [&](const QString& mensagem) { log.GravaLogRemessa(mensagem, i.SEQUENCIAL_TITULO_PAGAR, i.CODIGO_FORNECEDOR); };
    const bool titulo = i.TIPO.trimmed() == QLatin1String("D");
    const QString m = i.MODALIDADE_PAGAMENTO.trimmed();
    if (titulo && vazio(i.FINALIDADE_DOC))
        falha(QStringLiteral("\"Tipo de Serviço\" inválido ou não preenchido!"));
    if ((m == QLatin1String("13") || m == QLatin1String("19") || m == QLatin1String("28")) &&
        vazio(i.LINHA_DIGITAVEL_BOLETO))
        falha(QStringLiteral("\"Pagamento\" obriga que seja informado a linha digitável do boleto!"));

    const Forma f = forma(i.MODALIDADE_PAGAMENTO);
    if (!vazio(i.MODALIDADE_PAGAMENTO) && f == Forma::Nenhuma)
        falha(cnab240::mensagemModalidadeSemRegistro(i));
    if (!titulo && vazio(i.FINALIDADE_DOC))
        falha(cnab240::mensagemFinalidadeVazia(i));
    cnab240::verificaReceitaBruta(i, falha);
    if (f == Forma::JBoleto && !cnab240::codigoBarrasValido(cnab240::codigoBarrasDasPartes(i, true)))
        falha(cnab240::mensagemCodigoBarrasInvalido(i));

    const ValoresItau v = valores(i, f, pagamento.DATA_PAGAMENTO, hoje);
    cnab240::verificaCamposNumericos(layoutsDoItem(i), i, conta, falha);
    cnab240::verificaValores(
        i, {v.G, v.A, v.D, i.MULTA, i.VALOR_MORA, i.VALOR_DOCUMENTO, i.VALOR_HONORARIO, i.VALOR_RECEITA_BRUTA_ACUMULADA},
        &v.V, falha);
}

PerfilGerador perfil()
{
    PerfilGerador p;
    p.tag = QStringLiteral("/*PRG #7990*/");
    p.verificaCnpjCpf = VerificacaoCnpjCpf::PorTitulo;
    p.verificaModalidade = VerificacaoModalidade::LancamentoNosTitulosETodas;
    p.modalidadeAntesDasProprias = false;
    p.semItens = SemItens::Mensagem;
    p.valorTotalDosItens = true;
    p.diretorioSoVazio = false;
    p.verificaItem = verificaItem;
    p.escreve = escritaEmLotes(registros());
    p.registrosDoItem = registrosDoItem;
    return p;
}

} // namespace itau

void GeraPagamentoEletronicoItau(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha)
{
    executaRemessa(formEnvio, formSenha, itau::perfil());
}

} // namespace kf::remittance
