// Santander's CNAB 240 return reader: segments A, I, J (not the record "52"),
// O and N at Santander's positions, keys through their digits, no lookup
// tag, a remittance file (position 143 of the header "1") refused, and "00"
// among the five codes the only "OK" (it also makes the file a payment
// confirmation; "BD" means nothing here).
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "host/host_windows.h"
#include "payment_return/retorno_banco.h"

namespace kf::payment_return::banco {

namespace {

using comum::CampoTotal;

constexpr comum::Posicoes kRemessaRetorno{143, 143};

constexpr SegmentoBanco kSegmentosSantander[] = {
    // seg  documento   fornecedor  banco     agência   díg.ag.   conta     díg.cc.   pago        vencimento  pagamento
    {{'A', {74, 93}, {44, 73}, {21, 23}, {24, 28}, {29, 29}, {30, 41}, {42, 42}, {163, 177}, {94, 101}, {155, 162},
      CampoTotal::DadosBancarios},
     {120, 134}, {}},
    {{'I', {136, 155}, {33, 72}, {1, 3}, {}, {}, {}, {}, {113, 127}, {128, 135}, {128, 135}, CampoTotal::BancoFornecedor},
     {}, {}},
    {{'J', {183, 202}, {62, 91}, {1, 3}, {}, {}, {}, {}, {153, 167}, {92, 99}, {145, 152}, CampoTotal::BancoFornecedor},
     {100, 114}, {}},
    {{'O', {123, 142}, {62, 91}, {1, 3}, {}, {}, {}, {}, {108, 122}, {92, 99}, {100, 107}, CampoTotal::BancoFornecedor},
     {}, {}},
    {{'N', {18, 37}, {58, 87}, {1, 3}, {}, {}, {}, {}, {96, 110}, {88, 95}, {88, 95}, CampoTotal::DadosBancarios},
     {}, {}},
};
static_assert(camposSeparados(kSegmentosSantander));

void inicia(TF_Processar_Retorno& form) { form.ArquivoAgendamento = 1; }

void cabecalho(TF_Processar_Retorno&, QByteArrayView linha, Estado&)
{
    if (comum::bruto(linha, kRemessaRetorno) == "1") {
        MessageDlg(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"), MsgType::Warning,
                   mbOK);
        SilentAbort();
    }
}

void julga(TF_Processar_Retorno& form, const Ocorrencias& oc, Estado& estado)
{
    if (!oc.tem(QLatin1StringView("00")))
        return;
    form.ArquivoAgendamento = 0;
    form.Label8.Caption = QStringLiteral("Confirmação de Pagamentos");
    estado.pagamento = true;
}

Situacao situacao(const Ocorrencias& oc, Estado&)
{
    return oc.tem(QLatin1StringView("00")) ? Situacao::Pago : Situacao::Rejeitado;
}

void conclui(TF_Processar_Retorno& form, const Estado& estado)
{
    form.ArquivoAgendamento = estado.pagamento ? 0 : 1;
    form.b_processa.Enabled = estado.pagamento;
}

} // namespace

const RegrasBanco& regrasSantander()
{
    static const RegrasBanco regras{
        .segmentos = kSegmentosSantander,
        .perfil = {.tagItem = QString(), .chave = ChaveDocumento::Digitos, .chaveComTipo = false},
        .inicia = inicia,
        .cabecalho = cabecalho,
        .julga = julga,
        .situacao = situacao,
        .conclui = conclui,
    };
    return regras;
}

} // namespace kf::payment_return::banco

namespace kf::payment_return {

void ProcessaRetornoSantander(TF_Processar_Retorno** formRetorno)
{
    banco::processaRetornoBanco(formRetorno, banco::regrasSantander());
}

} // namespace kf::payment_return
