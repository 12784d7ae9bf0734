// The receipt by conversion (conversao_recebimento.h).
#include "receivables/conversao_recebimento.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/routines/database_routines.h"
#include "receivables/cheque_pre_recebimento.h"
#include "receivables/cheque_pre_unidade.h"
#include "receivables/nota_promissoria_relatorio.h"

namespace kf::receivables {

namespace {

using unidade::consulta;
using unidade::passo;

TF_Recebimento_Titulo_Conversao::Interacao& interacaoJanela()
{
    static TF_Recebimento_Titulo_Conversao::Interacao i;
    return i;
}
TF_Recebimento_Titulo_Conversao_Detalhe::Interacao& interacaoDetalhe()
{
    static TF_Recebimento_Titulo_Conversao_Detalhe::Interacao i;
    return i;
}

QVariant chaveOuNula(qint64 chave) { return chave ? QVariant(chave) : QVariant(); }

// MORA_DIARIA in ten-thousandths as exact decimal text.
QString textoMora(qint64 decimosMilesimos)
{
    return QStringLiteral("%1.%2").arg(decimosMilesimos / 10000).arg(decimosMilesimos % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------------------
// The title dialog.

TF_Recebimento_Titulo_Conversao_Detalhe::TF_Recebimento_Titulo_Conversao_Detalhe(TF_Recebimento_Titulo_Conversao& j)
    : QObject(nullptr), janela_(j)
{
}

void TF_Recebimento_Titulo_Conversao_Detalhe::InstalaInteracao(Interacao interacao)
{
    interacaoDetalhe() = std::move(interacao);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::FormShow()
{
    focado = QStringLiteral("DBEdit11");
    lbCliente = BuscaValor(QStringLiteral("KEPRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                           QStringLiteral("CODIGO_CLIENTE"), titulo.cliente)
                    .toString();
    plano_contas_unificado = ConfigKepra(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    labelEmpenho = plano_contas_unificado != 0 ? tr("Conta Contábil") : tr("Empenho");
}

void TF_Recebimento_Titulo_Conversao_Detalhe::AdrockDBDateTimeEdit2Exit()
{
    if (!inserindo)
        return;
    titulo.vencimento = titulo.vencimentoOriginal;
    janela_.vencimentoHabilitado = false;
    focado = QStringLiteral("DBEdit13");
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit7Enter() { dataDescontoHabilitada = true; }

void TF_Recebimento_Titulo_Conversao_Detalhe::DBDateEdit4Enter()
{
    if (titulo.desconto != 0)
        return;
    titulo.dataDesconto = QDate();
    focado = QStringLiteral("DBEdit14");
    dataDescontoHabilitada = false;
}

bool TF_Recebimento_Titulo_Conversao_Detalhe::verifica()
{
    titulo.sequencialEspecie = BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"),
                                          QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                                          QStringLiteral("CODIGO_ESPECIE"), titulo.especie);
    auto grupo = consulta(QStringLiteral("SELECT COUNT(*) N FROM KEPRA_GER.EMPENHO E\n"
                                         "JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
                                         "WHERE E.CODIGO_EMPENHO = :EMPENHO AND G.TIPO IN ('R', 'I') /*PRG# 8003*/"));
    grupo->ParamByName(QStringLiteral("EMPENHO")).SetValue(chaveOuNula(titulo.empenho));
    grupo->Open();
    if (grupo->FieldByName(QStringLiteral("N")).AsInteger() == 0) {
        MessageDlg(plano_contas_unificado != 0
                       ? tr("A conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !")
                       : tr("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !"),
                   MsgType::Error, mbOK);
        return false;
    }
    if (plano_contas_unificado != 1 || titulo.empenho == 0)
        return true;
    auto conta = consulta(QStringLiteral(
        "SELECT COUNT(*) N FROM KEPRA_GER.EMPENHO E\n"
        "JOIN KEPRA_FIS.CONTA_CONTABIL CC ON E.CODIGO_EMPENHO = CC.CONTA\n"
        "WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
        " AND (CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN\n"
        "  (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
        " AND KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0 /*PRG# 8003*/"));
    conta->ParamByName(QStringLiteral("EMPENHO")).SetAsInteger(titulo.empenho);
    conta->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(titulo.empresa);
    conta->Open();
    if (conta->FieldByName(QStringLiteral("N")).AsInteger() == 0) {
        MessageDlg(tr("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                      "É necessário configurá-la no cadastro de Plano de Contas! "),
                   MsgType::Error, mbOK);
        return false;
    }
    return true;
}

bool TF_Recebimento_Titulo_Conversao_Detalhe::B_GravaClick()
{
    if (!verifica())
        return false;
    TituloDestino& t = titulo;
    const bool novo = !t.gravado;
    const bool ok = passo(QStringLiteral("kf_conversao_titulo_%1").arg(t.chave), [&] {
        auto q = consulta(
            novo ? QStringLiteral(
                       "INSERT INTO KEPRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPENHO, CODIGO_CLIENTE,\n"
                       " DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA,\n"
                       " DESCONTO, DATA_DESCONTO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_REPRESENTANTE, CODIGO_EMPRESA,\n"
                       " NUMERO_TITULO_BANCO, ABATIMENTO, DESPESAS, CODIGO_INDICE, CODIGO_BANCO, OBSERVACAO,\n"
                       " CODIGO_EMPRESA_LOCAL, ID_ESPECIE_COBRANCA)\n"
                       "VALUES (:CHAVE, :EMPENHO, :CLIENTE, :EMISSAO, :VENCIMENTO_ORIGINAL, :VENCIMENTO, :VALOR, :NUMERO,\n"
                       " :MULTA, :MORA, :DESCONTO, :DATA_DESCONTO, :ESPECIE, 'D', :REPRESENTANTE, :EMPRESA, :NUMERO_BANCO,\n"
                       " :ABATIMENTO, :DESPESAS, :INDICE, :BANCO, :OBSERVACAO, :LOCAL, :ESPECIE_COBRANCA) /*PRG# 8003*/")
                 : QStringLiteral(
                       "UPDATE KEPRA_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = :EMPENHO, CODIGO_CLIENTE = :CLIENTE,\n"
                       " DATA_EMISSAO = :EMISSAO, DATA_VENCIMENTO_ORIGINAL = :VENCIMENTO_ORIGINAL,\n"
                       " DATA_VENCIMENTO = :VENCIMENTO, VALOR = :VALOR, NUMERO_TITULO = :NUMERO, MULTA = :MULTA,\n"
                       " MORA_DIARIA = :MORA, DESCONTO = :DESCONTO, DATA_DESCONTO = :DATA_DESCONTO,\n"
                       " SEQUENCIAL_ESPECIE_TITULO = :ESPECIE, CODIGO_REPRESENTANTE = :REPRESENTANTE,\n"
                       " CODIGO_EMPRESA = :EMPRESA, NUMERO_TITULO_BANCO = :NUMERO_BANCO, ABATIMENTO = :ABATIMENTO,\n"
                       " DESPESAS = :DESPESAS, CODIGO_INDICE = :INDICE, CODIGO_BANCO = :BANCO, OBSERVACAO = :OBSERVACAO,\n"
                       " CODIGO_EMPRESA_LOCAL = :LOCAL, ID_ESPECIE_COBRANCA = :ESPECIE_COBRANCA\n"
                       "WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE /*PRG# 8003*/"));
        const auto valor = [&](const char* nome, const QVariant& v) { q->ParamByName(QLatin1String(nome)).SetValue(v); };
        valor("CHAVE", t.chave);
        valor("EMPENHO", chaveOuNula(t.empenho));
        valor("CLIENTE", chaveOuNula(t.cliente));
        valor("EMISSAO", t.emissao);
        valor("VENCIMENTO_ORIGINAL", t.vencimentoOriginal);
        valor("VENCIMENTO", t.vencimento);
        valor("VALOR", TextoCentavos(t.valor));
        valor("NUMERO", t.numero);
        valor("MULTA", TextoCentavos(t.multa));
        valor("MORA", textoMora(t.moraDiaria));
        valor("DESCONTO", TextoCentavos(t.desconto));
        valor("DATA_DESCONTO", t.dataDesconto);
        valor("ESPECIE", t.sequencialEspecie);
        valor("REPRESENTANTE", chaveOuNula(t.representante));
        valor("EMPRESA", t.empresa);
        valor("NUMERO_BANCO", t.numeroBanco);
        valor("ABATIMENTO", TextoCentavos(t.abatimento));
        valor("DESPESAS", TextoCentavos(t.despesas));
        valor("INDICE", t.indice);
        valor("BANCO", t.banco);
        valor("OBSERVACAO", t.observacao.left(1024));
        valor("LOCAL", t.empresaLocal);
        valor("ESPECIE_COBRANCA", t.especieCobranca);
        q->ExecSQL();
    });
    if (!ok)
        return false;
    t.gravado = true;
    aberta = false;
    return true;
}

void TF_Recebimento_Titulo_Conversao_Detalhe::B_SairClick() { aberta = false; }

// ---------------------------------------------------------------------------
// The conversion window.

TF_Recebimento_Titulo_Conversao::TF_Recebimento_Titulo_Conversao(TF_Recebimento_Titulo& recebimento)
    : QObject(nullptr), recebimento_(recebimento)
{
    detalhe = std::make_unique<TF_Recebimento_Titulo_Conversao_Detalhe>(*this);
}

TF_Recebimento_Titulo_Conversao::~TF_Recebimento_Titulo_Conversao() = default;

void TF_Recebimento_Titulo_Conversao::InstalaInteracao(Interacao interacao)
{
    interacaoJanela() = std::move(interacao);
}

void TF_Recebimento_Titulo_Conversao::leOrigens()
{
    auto q = consulta(QStringLiteral(
        "SELECT W.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPRESA, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO,\n"
        " T.CODIGO_REPRESENTANTE, T.CODIGO_INDICE, T.ID_ESPECIE_COBRANCA, W.DATA, W.VALOR_BRUTO, T.NUMERO_TITULO,\n"
        " T.DATA_VENCIMENTO, E.CODIGO_ESPECIE\n"
        "FROM WORK_RECEBIMENTO W\n"
        "JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER\n"
        "LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "WHERE W.ID_JANELA = :JANELA ORDER BY W.SEQUENCIAL_TITULO_RECEBER"));
    q->ParamByName(QStringLiteral("JANELA")).SetAsInteger(recebimento_.chaveJanela());
    q->Open();
    origens.clear();
    for (q->First(); !q->Eof(); q->Next()) {
        const auto campo = [&](const char* nome) { return q->FieldByName(QLatin1String(nome)); };
        OrigemConversao o;
        o.titulo = campo("SEQUENCIAL_TITULO_RECEBER").AsLargeInt();
        o.empresa = campo("CODIGO_EMPRESA").AsInteger();
        o.cliente = campo("CODIGO_CLIENTE").AsLargeInt();
        o.empenho = campo("CODIGO_EMPENHO").AsLargeInt();
        o.representante = campo("CODIGO_REPRESENTANTE").AsLargeInt();
        o.indice = campo("CODIGO_INDICE").Value();
        o.especieCobranca = campo("ID_ESPECIE_COBRANCA").Value();
        o.data = campo("DATA").AsDate();
        o.bruto = campo("VALOR_BRUTO").AsCents();
        o.numero = campo("NUMERO_TITULO").AsString();
        o.vencimento = campo("DATA_VENCIMENTO").AsDate();
        o.especie = campo("CODIGO_ESPECIE").AsString();
        origens.push_back(o);
    }
    Label_Total = TextoTotal(TotalOrigem());
}

qint64 TF_Recebimento_Titulo_Conversao::TotalOrigem() const
{
    qint64 total = 0;
    for (const OrigemConversao& o : origens)
        total += o.bruto;
    return total;
}

void TF_Recebimento_Titulo_Conversao::FormShow()
{
    leOrigens();
    if (origens.empty())
        return;
    const qint64 cliente = origens.front().cliente;
    lbCliente = QStringLiteral("%1 - %2").arg(cliente).arg(
        BuscaValor(QStringLiteral("KEPRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                   QStringLiteral("CODIGO_CLIENTE"), cliente)
            .toString());
}

TituloDestino TF_Recebimento_Titulo_Conversao::NovoTitulo()
{
    qint64 novos = 0;
    for (const TituloDestino& d : destinos)
        novos += d.valor;
    valor_novo_titulo = TotalOrigem() - novos;
    TituloDestino t;
    const OrigemConversao o = origens.empty() ? OrigemConversao{} : origens.front();
    t.chave = ProximoSequencial(QStringLiteral("kepra_fin.sq_titulo_receber"));
    t.numero = QString::number(t.chave);
    t.empresa = t.empresaLocal = t.empresaOrigem = o.empresa;
    t.indice = o.indice;
    t.emissao = o.data;
    t.cliente = o.cliente;
    t.empenho = o.empenho;
    t.representante = o.representante;
    t.especieCobranca = o.especieCobranca;
    auto npr = consulta(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO, DESCRICAO FROM KEPRA_FIN.ESPECIE_TITULO\n"
                                       "WHERE CODIGO_ESPECIE = 'NPR' /*PRG# 8003*/"));
    npr->Open();
    if (!npr->IsEmpty()) {
        t.especie = QStringLiteral("NPR");
        t.descricaoEspecie = npr->FieldByName(QStringLiteral("DESCRICAO")).AsString();
        t.sequencialEspecie = npr->FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).AsLargeInt();
    }
    t.valor = valor_novo_titulo > 0 ? valor_novo_titulo : 0;
    return t;
}

void TF_Recebimento_Titulo_Conversao::abreDetalhe(bool novo)
{
    TF_Recebimento_Titulo_Conversao_Detalhe& d = *detalhe;
    d.inserindo = novo;
    d.aberta = true;
    d.FormShow();
    if (interacaoDetalhe())
        interacaoDetalhe()(d);
    else
        d.B_GravaClick();
    d.aberta = false;
}

void TF_Recebimento_Titulo_Conversao::b_adicionaClick()
{
    detalhe->titulo = NovoTitulo();
    abreDetalhe(true);
    if (detalhe->titulo.gravado)
        destinos.push_back(detalhe->titulo);
    Total_Titulo();
}

void TF_Recebimento_Titulo_Conversao::b_modificaClick(std::size_t indice)
{
    if (indice >= destinos.size())
        return;
    detalhe->titulo = destinos[indice];
    abreDetalhe(false);
    destinos[indice] = detalhe->titulo;
    Total_Titulo();
}

void TF_Recebimento_Titulo_Conversao::b_excluiClick(std::size_t indice)
{
    if (indice >= destinos.size())
        return;
    if (MessageDlg(tr("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    const qint64 chave = destinos[indice].chave;
    if (!passo(QStringLiteral("kf_conversao_exclui_%1").arg(chave), [&] {
            auto q = consulta(QStringLiteral(
                "DELETE FROM KEPRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE /*PRG# 8003*/"));
            q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
            q->ExecSQL();
        }))
        return;
    destinos.erase(destinos.begin() + std::ptrdiff_t(indice));
    Total_Titulo();
}

void TF_Recebimento_Titulo_Conversao::b_exclui_origemClick(qint64 titulo)
{
    if (MessageDlg(tr("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    tabelaTrabalhoExclui(recebimento_.chaveJanela(), titulo);
    leOrigens();
}

void TF_Recebimento_Titulo_Conversao::Total_Titulo()
{
    qint64 total = 0;
    for (const TituloDestino& d : destinos)
        total += d.valor;
    lbTotalTitulo = TextoTotal(total);
}

int TF_Recebimento_Titulo_Conversao::B_ImprimeClick(std::size_t indice, const QString& arquivoPdf)
{
    if (indice >= destinos.size())
        return 0;
    LimpaClausulaIn(0);
    InsereClausulaIn(0, destinos[indice].chave);
    return ImprimeNotasClausula(arquivoPdf);
}

bool TF_Recebimento_Titulo_Conversao::B_OKClick()
{
    if (destinos.empty() && origens.empty()) {
        MessageDlg(tr("Dados inválidos ! Processo Cancelado."), MsgType::Error, mbOK);
        return false;
    }
    leOrigens();
    qint64 novos = 0;
    for (const TituloDestino& d : destinos)
        novos += d.valor;
    if (TextoTotal(TotalOrigem()) != TextoTotal(novos)) {
        MessageDlg(tr("Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !") +
                       QLatin1Char('\r') + tr("Processamento Cancelado."),
                   MsgType::Warning, mbOK);
        return false;
    }
    qint64 chave = 0;
    postado_ = passo(QStringLiteral("kf_recebimento_conversao_ok"), [&] {
        chave = ProximoSequencial(QStringLiteral("kepra_fin.sq_conversao_titulo_receber"));
        const OrigemConversao o = origens.empty() ? OrigemConversao{} : origens.front();
        auto c = consulta(QStringLiteral("INSERT INTO KEPRA_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA,\n"
                                         " CODIGO_CLIENTE) VALUES (:CHAVE, :DATA, :CLIENTE) /*PRG# 8003*/"));
        c->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        c->ParamByName(QStringLiteral("DATA")).SetAsDate(o.data);
        c->ParamByName(QStringLiteral("CLIENTE")).SetValue(chaveOuNula(o.cliente));
        c->ExecSQL();
        const auto item = [&](const char* coluna, qint64 titulo) {
            auto q = consulta(QStringLiteral("INSERT INTO KEPRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_CONVERSAO, %1)\n"
                                             "VALUES (:CHAVE, :TITULO) /*PRG# 8003*/")
                                  .arg(QLatin1String(coluna)));
            q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
            q->ParamByName(QStringLiteral("TITULO")).SetAsInteger(titulo);
            q->ExecSQL();
        };
        for (const OrigemConversao& origem : origens)
            item("SEQUENCIAL_TITULO_ORIGEM", origem.titulo);
        for (const TituloDestino& d : destinos)
            item("SEQUENCIAL_TITULO_DESTINO", d.chave);
    });
    if (postado_)
        conversao = chave;
    return postado_;
}

void TF_Recebimento_Titulo_Conversao::B_CancelaClick()
{
    // The receipt's unit rolls back: the titles saved here go with it.
    destinos.clear();
    origens.clear();
}

bool TF_Recebimento_Titulo_Conversao::ShowModal()
{
    return unidade::recebimento(QStringLiteral("kf_recebimento_conversao"), [this] {
        FormShow();
        if (interacaoJanela())
            interacaoJanela()(*this);
        else
            B_OKClick();
        return postado_;
    });
}

} // namespace kf::receivables
