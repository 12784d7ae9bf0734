// The receipt by post-dated cheques (cheque_pre_recebimento.h).
#include "receivables/cheque_pre_recebimento.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"
#include "receivables/cheque_pre_unidade.h"
#include "core/routines/station_routines.h"
#include "core/serial/dialogo_porta.h"
#include "core/serial/parametros_estacao.h"
#include "core/util/extenso.h"
#include "receivables/conversao_recebimento.h"
#include "receivables/recebimento_banco.h"

#include <QLineEdit>

namespace kf::receivables {

namespace {

using unidade::consulta;
using unidade::passo;

TF_Recebimento_Titulo_Cheque::Interacao& interacaoJanela()
{
    static TF_Recebimento_Titulo_Cheque::Interacao i;
    return i;
}
TF_Recebimento_Titulo_Cheque_Detalhe::Interacao& interacaoDetalhe()
{
    static TF_Recebimento_Titulo_Cheque_Detalhe::Interacao i;
    return i;
}
std::function<QDate()>& relogio()
{
    static std::function<QDate()> r;
    return r;
}
QDate hoje() { return relogio() ? relogio()() : QDate::currentDate(); }

// The reader could not be set up: the dialog goes on without it.
void avisaLeitor()
{
    MessageDlg(QObject::tr("Problemas ao abrir conexão com o leitor de CodBar!") + QLatin1Char('\r') +
                   QObject::tr("Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" "
                               "desta Tela!"),
               MsgType::Error, mbOK);
}

// A typed number bound as a number; anything else is no value.
QVariant numeroOuNulo(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

QVariant chaveOuNula(qint64 chave) { return chave ? QVariant(chave) : QVariant(); }

} // namespace

QString TextoTotal(qint64 centavos)
{
    // ",##0.00": thousands with commas, two decimals with a point.
    const QString absoluto = FormataCentavos(qAbs(centavos));
    QString texto = absoluto;
    texto.replace(QLatin1Char('.'), QLatin1Char('#')).replace(QLatin1Char(','), QLatin1Char('.'));
    texto.replace(QLatin1Char('#'), QLatin1Char(','));
    return centavos < 0 ? QLatin1Char('-') + texto : texto;
}

// ---------------------------------------------------------------------------
// The cheque dialog.

TF_Recebimento_Titulo_Cheque_Detalhe::TF_Recebimento_Titulo_Cheque_Detalhe(TF_Recebimento_Titulo_Cheque& janela)
    : ComPort(serial::ConfiguracaoLeitorCheque()), janela_(janela)
{
    ComDataPacket1.SetComPort(&ComPort);
    ComLed1.SetComPort(&ComPort);
    ComLed1.SetHints(tr("Leitor Ativado"), tr("Leitor Desativado"));
    connect(&ComDataPacket1, &serial::TComDataPacket::Packet, this,
            &TF_Recebimento_Titulo_Cheque_Detalhe::ComDataPacket1Packet);
}

TF_Recebimento_Titulo_Cheque_Detalhe::~TF_Recebimento_Titulo_Cheque_Detalhe() { ComPort.Close(); }

void TF_Recebimento_Titulo_Cheque_Detalhe::InstalaInteracao(Interacao interacao)
{
    interacaoDetalhe() = std::move(interacao);
}
void TF_Recebimento_Titulo_Cheque_Detalhe::InstalaRelogio(std::function<QDate()> r) { relogio() = std::move(r); }

void TF_Recebimento_Titulo_Cheque_Detalhe::propoe()
{
    const std::vector<LinhaTrabalho> linhas = janela_.recebimento().LinhasTrabalho();
    if (linhas.empty())
        return;
    auto q = consulta(QStringLiteral("SELECT CODIGO_CLIENTE, CODIGO_EMPENHO FROM KEPRA_FIN.TITULO_RECEBER\n"
                                     "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q->ParamByName(QStringLiteral("TITULO")).SetAsInteger(linhas.front().titulo);
    q->Open();
    cheque.cliente = q->FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsLargeInt();
    cheque.empenho = q->FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsLargeInt();
    cheque.proposta.numeroCobranca = 0;
    if (mostra_valor)
        cheque.valor = janela_.TotalTrabalho();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::FormShow()
{
    focado = QStringLiteral("DBEdit1");
    labelEmpenho = ConfigKepra(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() != 0 ? tr("Conta Contábil")
                                                                                        : tr("Empenho");
    if (janela_.operacao == QLatin1String("N"))
        propoe();
    EMPENHO = BuscaValor(QStringLiteral("KEPRA_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                         QStringLiteral("CODIGO_EMPENHO"), cheque.empenho)
                  .toString();
    lbCliente = BuscaValor(QStringLiteral("KEPRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                           QStringLiteral("CODIGO_CLIENTE"), cheque.cliente)
                    .toString();
    // At most one cheque for a receipt of several titles.
    if (janela_.recebimento().LinhasTrabalho().size() < 2 || janela_.recebimento().v_total_cheques_inserido < 1) {
        janela_.adicionaHabilitado = true;
        novoHabilitado = true;
    } else if (inserindo) {
        janela_.adicionaHabilitado = false;
        aberta = false; // the new cheque is dropped, the dialog closes
        return;
    } else {
        novoHabilitado = false;
    }
    utiliza_leitor_cheque = ConfigKepra(QStringLiteral("UTILIZA_LEITOR_CHEQUE")).toInt();
    if (utiliza_leitor_cheque != 1) {
        leitorVisivel = false;
        camposEditaveis = true;
        codigoBarraEditavel = false;
        b_CodigoBarraHabilitado = false;
        return;
    }
    leitorVisivel = true;
    camposEditaveis = false;
    ConfiguraLeitor();
    codigoBarraEditavel = Tipo_Leitor == QLatin1String("L");
    b_CodigoBarraHabilitado = !codigoBarraEditavel;
    focado = QStringLiteral("DBEdit4");
}

void TF_Recebimento_Titulo_Cheque_Detalhe::ConfiguraLeitor()
{
    try {
        const auto parametros = serial::LeParametrosPerifericos(EmpresaAtual(), NomeEstacao().toUpper());
        Tipo_Leitor = parametros ? parametros->tipoLeitor : QString();
        if (!parametros || Tipo_Leitor != QLatin1String("S"))
            return;
        ComPort.Close();
        serial::AplicaParametros(ComPort.Configuracao, parametros->leitor);
        ComDataPacket1.StartString = InicioPacoteCheque();
        ComDataPacket1.StopString = FimPacoteCheque();
        ComPort.Open();
    } catch (const Error&) {
        avisaLeitor();
    } catch (const db::DatabaseError&) {
        avisaLeitor();
    }
}

void TF_Recebimento_Titulo_Cheque_Detalhe::ComDataPacket1Packet(const QString& pacote)
{
    if (!ativa || !aberta)
        return;
    LeituraCheque leitura;
    if (!LeCheque(pacote, leitura)) {
        MessageDlg(tr("Erro na leitura do cheque!"), MsgType::Error, mbOK);
        return;
    }
    cheque.banco = leitura.banco;
    DBEdit1Exit();
    cheque.agencia = leitura.agencia;
    cheque.numero = leitura.cheque;
    cheque.conta = leitura.conta;
    cheque.codigoBarra = leitura.codigoBarra;
    focado = QStringLiteral("DBDateEdit1");
}

void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit1Exit()
{
    const QVariant banco = numeroOuNulo(cheque.banco);
    cheque.nomeBanco = banco.isNull() ? QString()
                                      : BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"),
                                                   QStringLiteral("CODIGO_BANCO"), banco)
                                            .toString();
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit4Exit()
{
    if (utiliza_leitor_cheque == 1 && codigoBarraEditavel)
        ComDataPacket1Packet(cheque.codigoBarra);
    if (inserindo && !cheque.codigoBarra.isEmpty() && cheque.codigoBarra.size() != 30) {
        MessageDlg(tr("Quantidade de caracteres inválida para o código de barras !"), MsgType::Error, mbOK);
        focado = QStringLiteral("DBEdit4");
        return false;
    }
    if (b_CodigoBarraHabilitado)
        codigoBarraEditavel = false;
    return true;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_CodigoBarraClick()
{
    codigoBarraEditavel = true;
    focado = QStringLiteral("DBEdit4");
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::DBDateEdit1Exit()
{
    if (!inserindo)
        return true;
    if (cheque.vencimentoOriginal.isValid() && hoje() > cheque.vencimentoOriginal) {
        MessageDlg(tr("Data de vencimento não pode ser menor que a data atual!"), MsgType::Error, mbOK);
        focado = QStringLiteral("DBDateEdit1");
        return false;
    }
    cheque.vencimento = cheque.vencimentoOriginal;
    return true;
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::DBDateEdit2Exit()
{
    if (cheque.vencimento.isValid() && hoje() > cheque.vencimento) {
        MessageDlg(tr("Data de vencimento não pode ser menor que a data atual!"), MsgType::Error, mbOK);
        focado = QStringLiteral("DBDateEdit2");
        return false;
    }
    return true;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_PortaClick()
{
    // Errors of the set-up are ignored: the reader keeps its last state.
    try {
        ComPort.Close();
        serial::ConfiguraPorta(ComPort);
        if (!ComPort.Connected())
            ComPort.Open();
    } catch (const Error&) {
    }
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::grava()
{
    ChequeRecebimento& c = cheque;
    c.proposta.codigoBanco = c.banco;
    c.proposta.codigoAgencia = c.agencia;
    TF_Recebimento_Titulo::ResolveChequePre(c.proposta);
    const bool novo = !c.gravado;
    const bool ok = passo(QStringLiteral("kf_cheque_%1").arg(c.proposta.sequencial), [&] {
        auto q = consulta(
            novo ? QStringLiteral(
                       "INSERT INTO KEPRA_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_CONTA_CORRENTE,\n"
                       " SEQUENCIAL_AGENCIA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,\n"
                       " CODIGO_REPRESENTANTE, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CHEQUE, NUMERO_COBRANCA, TIPO_PESSOA,\n"
                       " DATA, DATA_VENCIMENTO, VALOR, NUMERO_CONTA, CODIGO_BARRA, CODIGO_CLIENTE, CODIGO_EMPENHO,\n"
                       " VENCIMENTO_ORIGINAL, PORTADOR)\n"
                       "VALUES (:CHAVE, :CONTA_CORRENTE, :AGENCIA, :ESPECIE, :EMPRESA, :LOCAL, :REPRESENTANTE, :BANCO,\n"
                       " :CODIGO_AGENCIA, :NUMERO, :COBRANCA, :PESSOA, :DATA, :VENCIMENTO, :VALOR, :NUMERO_CONTA,\n"
                       " :CODIGO_BARRA, :CLIENTE, :EMPENHO, :VENCIMENTO_ORIGINAL, :PORTADOR)")
                 : QStringLiteral(
                       "UPDATE KEPRA_FIN.CHEQUE_PRE SET SEQUENCIAL_CONTA_CORRENTE = :CONTA_CORRENTE,\n"
                       " SEQUENCIAL_AGENCIA = :AGENCIA, SEQUENCIAL_ESPECIE_TITULO = :ESPECIE, CODIGO_EMPRESA = :EMPRESA,\n"
                       " CODIGO_EMPRESA_LOCAL = :LOCAL, CODIGO_REPRESENTANTE = :REPRESENTANTE, CODIGO_BANCO = :BANCO,\n"
                       " CODIGO_AGENCIA = :CODIGO_AGENCIA, NUMERO_CHEQUE = :NUMERO, NUMERO_COBRANCA = :COBRANCA,\n"
                       " TIPO_PESSOA = :PESSOA, DATA = :DATA, DATA_VENCIMENTO = :VENCIMENTO, VALOR = :VALOR,\n"
                       " NUMERO_CONTA = :NUMERO_CONTA, CODIGO_BARRA = :CODIGO_BARRA, CODIGO_CLIENTE = :CLIENTE,\n"
                       " CODIGO_EMPENHO = :EMPENHO, VENCIMENTO_ORIGINAL = :VENCIMENTO_ORIGINAL, PORTADOR = :PORTADOR\n"
                       "WHERE SEQUENCIAL_CHEQUE_PRE = :CHAVE"));
        const auto valor = [&](const char* nome, const QVariant& v) { q->ParamByName(QLatin1String(nome)).SetValue(v); };
        valor("CHAVE", c.proposta.sequencial);
        valor("CONTA_CORRENTE", c.proposta.contaCorrente);
        valor("AGENCIA", c.proposta.agencia);
        valor("ESPECIE", c.proposta.especieTitulo);
        valor("EMPRESA", c.proposta.empresa);
        valor("LOCAL", c.proposta.empresaLocal);
        valor("REPRESENTANTE", chaveOuNula(c.proposta.representante));
        valor("BANCO", numeroOuNulo(c.banco));
        valor("CODIGO_AGENCIA", c.agencia);
        valor("NUMERO", numeroOuNulo(c.numero));
        valor("COBRANCA", c.proposta.numeroCobranca);
        valor("PESSOA", c.proposta.tipoPessoa);
        valor("DATA", c.proposta.data);
        valor("VENCIMENTO", c.vencimento);
        valor("VALOR", TextoCentavos(c.valor));
        valor("NUMERO_CONTA", c.conta);
        valor("CODIGO_BARRA", c.codigoBarra);
        valor("CLIENTE", chaveOuNula(c.cliente));
        valor("EMPENHO", chaveOuNula(c.empenho));
        valor("VENCIMENTO_ORIGINAL", c.vencimentoOriginal);
        valor("PORTADOR", c.portador);
        q->ExecSQL();
    });
    if (ok)
        c.gravado = true;
    return ok;
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::B_GravaClick()
{
    if (!grava())
        return false;
    aberta = false;
    lbCliente.clear();
    return true;
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::B_NovoClick()
{
    if (!grava())
        return false;
    janela_.cheques.push_back(cheque);
    janela_.recebimento().v_total_cheques_inserido = double(janela_.cheques.size());
    const auto novo = janela_.novoCheque();
    if (!novo) {
        aberta = false;
        return false;
    }
    cheque = *novo;
    inserindo = true;
    janela_.operacao = QStringLiteral("N");
    FormShow();
    lbCliente.clear();
    return true;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_SairClick() { aberta = false; }

// ---------------------------------------------------------------------------
// The cheque receipt window.

TF_Recebimento_Titulo_Cheque::TF_Recebimento_Titulo_Cheque(TF_Recebimento_Titulo& recebimento)
    : QObject(&recebimento), recebimento_(recebimento)
{
    detalhe = std::make_unique<TF_Recebimento_Titulo_Cheque_Detalhe>(*this);
}

TF_Recebimento_Titulo_Cheque::~TF_Recebimento_Titulo_Cheque() = default;

void TF_Recebimento_Titulo_Cheque::InstalaInteracao(Interacao interacao) { interacaoJanela() = std::move(interacao); }

qint64 TF_Recebimento_Titulo_Cheque::TotalTrabalho() const
{
    qint64 total = 0;
    for (const LinhaTrabalho& l : recebimento_.LinhasTrabalho())
        total += l.liquido;
    return total;
}

void TF_Recebimento_Titulo_Cheque::FormShow()
{
    adicionaHabilitado = excluiHabilitado = excluiLinhaHabilitado = operacao_cheque == QLatin1String("N");
    Label_Total = TextoTotal(TotalTrabalho());
    auto q = consulta(QStringLiteral("SELECT C.NUMERO_CONTA, B.PERMITE_ALTERAR_CONTA FROM KEPRA_FIN.TIPO_BAIXA B\n"
                                     "LEFT JOIN KEPRA_FIN.CONTA_CORRENTE C\n"
                                     " ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
                                     "WHERE B.CODIGO_TIPO_BAIXA = :TIPO"));
    q->ParamByName(QStringLiteral("TIPO")).SetAsString(recebimento_.Edit3->text().trimmed());
    q->Open();
    Edit3 = q->FieldByName(QStringLiteral("NUMERO_CONTA")).AsString();
    // An account that resolves to nothing stops the show: the field stays editable.
    if (!Edit3Exit(false)) {
        contaEditavel = true;
        return;
    }
    contaEditavel = q->FieldByName(QStringLiteral("PERMITE_ALTERAR_CONTA")).AsInteger() != 0;
}

bool TF_Recebimento_Titulo_Cheque::Edit3Exit(bool deControle)
{
    // The bank receipt's resolution: the active accounts of the local company
    // (or its head company) that the write-off type accepts.
    TF_Recebimento_Titulo_Banco banco(recebimento_);
    banco.Edit3->setText(Edit3);
    const bool ok = banco.Edit3Exit(deControle);
    seq_conta = ok ? qint64(banco.seq_conta) : 0;
    return ok;
}

std::optional<ChequeRecebimento> TF_Recebimento_Titulo_Cheque::novoCheque()
{
    if (!Edit3Exit(false)) {
        MessageDlg(tr("Número de Conta Corrente Inválido !"), MsgType::Error, mbOK);
        return std::nullopt;
    }
    ChequeRecebimento c;
    if (!recebimento_.NovoChequePre(Edit3, c.proposta))
        return std::nullopt;
    c.proposta.contaCorrente = seq_conta; // the account resolved here, whatever else has its number
    return c;
}

void TF_Recebimento_Titulo_Cheque::abreDetalhe(bool novo)
{
    TF_Recebimento_Titulo_Cheque_Detalhe& d = *detalhe;
    d.inserindo = novo;
    d.aberta = true;
    d.FormShow();
    if (d.aberta) {
        if (interacaoDetalhe())
            interacaoDetalhe()(d);
        else
            d.B_GravaClick();
    }
    d.aberta = false;
    d.ComPort.Close();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton1Click()
{
    operacao = QStringLiteral("N");
    detalhe->mostra_valor = cheques.empty();
    recebimento_.v_total_cheques_inserido = double(cheques.size());
    auto novo = novoCheque();
    if (novo) {
        detalhe->cheque = *novo;
        abreDetalhe(true);
        if (detalhe->cheque.gravado &&
            (cheques.empty() || cheques.back().proposta.sequencial != detalhe->cheque.proposta.sequencial))
            cheques.push_back(detalhe->cheque);
    }
    RegraAdiciona();
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton2Click(std::size_t indice)
{
    if (indice >= cheques.size())
        return;
    operacao = QStringLiteral("A");
    detalhe->novoHabilitado = operacao_cheque == QLatin1String("N");
    detalhe->cheque = cheques[indice];
    abreDetalhe(false);
    if (detalhe->cheque.gravado)
        cheques[indice] = detalhe->cheque;
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton3Click(std::size_t indice)
{
    if (indice >= cheques.size())
        return;
    if (MessageDlg(tr("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    const qint64 chave = cheques[indice].proposta.sequencial;
    if (!passo(QStringLiteral("kf_cheque_exclui_%1").arg(chave), [&] {
            auto q = consulta(QStringLiteral("DELETE FROM KEPRA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :CHAVE"));
            q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
            q->ExecSQL();
        }))
        return;
    cheques.erase(cheques.begin() + std::ptrdiff_t(indice));
    RegraAdiciona();
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::b_excluiClick(qint64 titulo)
{
    if (MessageDlg(tr("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    tabelaTrabalhoExclui(recebimento_.chaveJanela(), titulo);
    Label_Total = TextoTotal(TotalTrabalho());
    RegraAdiciona();
}

void TF_Recebimento_Titulo_Cheque::RegraAdiciona()
{
    adicionaHabilitado = !(recebimento_.LinhasTrabalho().size() >= 2 && !cheques.empty());
}

void TF_Recebimento_Titulo_Cheque::Valor_Total_Cheque()
{
    qint64 total = 0;
    for (const ChequeRecebimento& c : cheques)
        total += c.valor;
    lbTotalCheque = TextoTotal(total);
}

bool TF_Recebimento_Titulo_Cheque::B_OKClick()
{
    const std::vector<LinhaTrabalho> linhas = recebimento_.LinhasTrabalho();
    qint64 totalCheques = 0;
    for (const ChequeRecebimento& c : cheques)
        totalCheques += c.valor;
    if (TextoTotal(TotalTrabalho()) != TextoTotal(totalCheques)) {
        MessageDlg(tr("Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !") +
                       QLatin1Char('\r') + tr("Processamento Cancelado."),
                   MsgType::Warning, mbOK);
        return false;
    }
    postado_ = passo(QStringLiteral("kf_recebimento_cheque_ok"), [&] {
        for (const LinhaTrabalho& l : linhas) {
            const qint64 id = ProximoSequencial(QStringLiteral("kepra_fin.sq_recebimento_titulo_cheque"));
            auto q = consulta(QStringLiteral(
                "INSERT INTO KEPRA_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE,\n"
                " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2,\n"
                " DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)\n"
                "SELECT :ID, SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1,\n"
                " ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, NVL(CONTA_ACRESCIMO1, 0), NVL(CONTA_ACRESCIMO2, 0),\n"
                " NVL(CONTA_DESCONTO1, 0), NVL(CONTA_DESCONTO2, 0)\n"
                "FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA AND SEQUENCIAL_TITULO_RECEBER = :TITULO"));
            q->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
            q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(recebimento_.chaveJanela());
            q->ParamByName(QStringLiteral("TITULO")).SetAsInteger(l.titulo);
            q->ExecSQL();
            for (const ChequeRecebimento& c : cheques) {
                auto link = consulta(QStringLiteral(
                    "INSERT INTO KEPRA_FIN.LINK_RECEBIMENTO_CHEQUE (ID_LINK_RECEBIMENTO_CHEQUE,\n"
                    " ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_CHEQUE_PRE)\n"
                    "VALUES (KEPRA_FIN.SQ_LINK_RECEBIMENTO_CHEQUE.NEXTVAL, :ID, :CHEQUE)"));
                link->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
                link->ParamByName(QStringLiteral("CHEQUE")).SetAsInteger(c.proposta.sequencial);
                link->ExecSQL();
            }
        }
    });
    if (postado_)
        fechada_ = true;
    return postado_;
}

void TF_Recebimento_Titulo_Cheque::B_CancelaClick()
{
    // The receipt's unit rolls back: the cheques saved here go with it.
    cheques.clear();
    fechada_ = true;
}

bool TF_Recebimento_Titulo_Cheque::ShowModal()
{
    return unidade::recebimento(QStringLiteral("kf_recebimento_cheque"), [this] {
        FormShow();
        if (interacaoJanela())
            interacaoJanela()(*this);
        else
            B_OKClick();
        return postado_;
    });
}

void InstalaRecebimentosChequeConversao()
{
    InstalaRecebimentoCheque([](TF_Recebimento_Titulo& recebimento) {
        TF_Recebimento_Titulo_Cheque janela(recebimento);
        janela.operacao_cheque = QStringLiteral("N");
        if (janela.ShowModal())
            recebimento.b_executaClick(nullptr);
    });
    InstalaRecebimentoConversao([](TF_Recebimento_Titulo& recebimento) {
        TF_Recebimento_Titulo_Conversao janela(recebimento);
        if (janela.ShowModal())
            recebimento.b_executaClick(nullptr);
    });
}

} // namespace kf::receivables
