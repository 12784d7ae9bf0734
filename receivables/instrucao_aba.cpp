// The detail's instruction tab (see the header for the decisions).
#include "receivables/instrucao_aba.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"

namespace kf::receivables {

namespace {

const QString kSqlInstrucoes = QStringLiteral(
    "SELECT /*PRG #4050*/ IT.DATA, IT.DATA_CRIACAO, IT.CODIGO_INSTRUCAO_COBRANCA, IT.USUARIO, IT.COMPLEMENTO,\n"
    "       IT.SEQUENCIAL_INSTRUCAO_RECEBER, IT.SEQUENCIAL_TITULO_RECEBER, IT.USUARIO_CRIACAO USERNAME,\n"
    "       IT.SITUACAO_APROVACAO, IT.ID_BOLETIM_OCORRENCIA_DEV, IC.DESCRICAO, IC.NECESSITA_APROVACAO,\n"
    "       IC.CAMPO_MODIFICACAO, IC.ATUALIZA_TITULO, R.NUMERO_REMESSA, R.DATA_REMESSA, RT.DATA_RETORNO,\n"
    "       IT.SEQUENCIAL_RETORNO, SUBSTR(IT.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, IT.OBSERVACAO,\n"
    "       (SELECT A.USUARIO FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO A\n"
    "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'V'\n"
    "         ORDER BY A.DATA DESC FETCH FIRST 1 ROWS ONLY) USUARIO_VISTO,\n"
    "       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO A\n"
    "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'V') DATA_VISTO,\n"
    "       (SELECT A.USUARIO FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO A\n"
    "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'A'\n"
    "         ORDER BY A.DATA DESC FETCH FIRST 1 ROWS ONLY) USUARIO_APROVACAO,\n"
    "       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO A\n"
    "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'A') DATA_APROVACAO\n"
    "  FROM KEPRA_FIN.INSTRUCAO_TITULO IT\n"
    "  JOIN KEPRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
    "  LEFT JOIN KEPRA_FIN.REMESSA R ON R.SEQUENCIAL_REMESSA = IT.SEQUENCIAL_REMESSA\n"
    "  LEFT JOIN KEPRA_FIN.RETORNO RT ON RT.SEQUENCIAL_RETORNO = IT.SEQUENCIAL_RETORNO\n"
    " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL\n"
    " ORDER BY IT.DATA_CRIACAO, IT.SEQUENCIAL_INSTRUCAO_RECEBER");

const QString kDevolucaoFinanceira = QStringLiteral(
    "Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução Financeira) para "
    "efetuar a manutenção da instrução.");

db::Field& campo(db::Dataset& ds, const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); }

bool linhaAtual(db::Query& q) { return q.Active() && !q.IsEmpty(); }

} // namespace

// ---------------------------------------------------------------- dialog

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::FormShow(bool linhaNova, const DetalheDoTitulo& detalhe)
{
    dataHabilitada = DBEdit1.Enabled = DBEdit2.Enabled = botaoPesquisa = linhaNova;
    if (detalhe.tituloNovo()) {
        DATA = QDateTime(DataHoraServidor().date(), QTime(0, 0));
        dataHabilitada = false;
    } else if (detalhe.tituloEditando()) {
        dataHabilitada = false;
    }
}

QString TF_Titulo_Receber_Novo_Detalhe_Instrucao::SqlPesquisa()
{
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\"\n"
                          "  FROM KEPRA_FIN.INSTRUCAO_COBRANCA\n"
                          " WHERE VISIVEL_TITULO_RECEBER = 1\n"
                          "   AND KEPRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1\n"
                          "   AND UPPER(DESCRICAO) LIKE :WordSearch");
}

bool TF_Titulo_Receber_Novo_Detalhe_Instrucao::SaiCodigo()
{
    instrucao_.reset();
    if (DBEdit1.Text.trimmed().isEmpty()) {
        DBEdit2.Text.clear();
        return true;
    }
    bool ok = false;
    const qint64 codigo = DBEdit1.Text.trimmed().toLongLong(&ok);
    std::optional<InstrucaoCobranca> i = ok ? LeInstrucaoCobranca(codigo, true) : std::nullopt;
    if (!i) {
        MessageDlg(QStringLiteral("A instrução de cobrança informada não é válida."), MsgType::Error, mbOK);
        return false;
    }
    if (!i->permitida)
        RecusaPermissao(*i);
    const RegraComplemento r = RegraDoComplemento(*i);
    DBEdit2.EditMask = r.mascara;
    DBEdit2.Enabled = r.habilitado;
    DBEdit2.ReadOnly = r.somenteLeitura;
    if (r.texto)
        DBEdit2.Text = *r.texto;
    DESCRICAO = i->descricao;
    instrucao_ = std::move(i);
    return true;
}

// ---------------------------------------------------------------- tab

TF_Instrucao_Titulo_Aba::TF_Instrucao_Titulo_Aba(DetalheDoTitulo& detalhe) : detalhe_(detalhe)
{
    Q_Instrucao.SetSQLText(kSqlInstrucoes);
    mostraDialogo = [](TF_Titulo_Receber_Novo_Detalhe_Instrucao&) { return true; };
    mostraObservacao = [](TF_Titulo_Receber_Novo_Observacao_Instrucao&) {};
}

void TF_Instrucao_Titulo_Aba::Abre()
{
    Q_Instrucao.Close();
    Q_Instrucao.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsInteger(detalhe_.chaveTitulo());
    Q_Instrucao.Open();
    Q_InstrucaoAfterScroll();
}

void TF_Instrucao_Titulo_Aba::Q_InstrucaoAfterScroll()
{
    const bool linha = linhaAtual(Q_Instrucao);
    b_del_instrucao = linha && campo(Q_Instrucao, "SEQUENCIAL_RETORNO").IsNull() && campo(Q_Instrucao, "NUMERO_REMESSA").IsNull();
    if (!linha) {
        b_mod_Instrucao = false;
        return;
    }
    const bool aprovacao = ConfigKepra(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() != 0;
    b_mod_Instrucao = !aprovacao || !(campo(Q_Instrucao, "NECESSITA_APROVACAO").AsInteger() == 1 &&
                                      campo(Q_Instrucao, "SITUACAO_APROVACAO").AsString() == QLatin1String("A"));
}

bool TF_Instrucao_Titulo_Aba::PossuiInstrucaoCampo(const QString& letra) const
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT /*PRG# 4050*/ COUNT(*) QUANTAS FROM KEPRA_FIN.INSTRUCAO_TITULO IT\n"
                                "  JOIN KEPRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
                                " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :TITULO AND IC.CAMPO_MODIFICACAO = :CAMPO"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(detalhe_.chaveTitulo());
    q.ParamByName(QStringLiteral("CAMPO")).SetAsString(letra.toUpper());
    q.Open();
    return q.FieldByName(QStringLiteral("QUANTAS")).AsInteger() > 0;
}

void TF_Instrucao_Titulo_Aba::RecalculaTravas()
{
    detalhe_.habilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));
    detalhe_.habilitaEmpresaLocal(!PossuiInstrucaoCampo(QStringLiteral("L")));
}

bool TF_Instrucao_Titulo_Aba::checaAntesDeGravar()
{
    const bool existente = novaChave_ == 0;
    // An existing row keeps its instruction whatever the dialog shows.
    const QString codigo = existente ? campo(Q_Instrucao, "CODIGO_INSTRUCAO_COBRANCA").AsString() : dialogo.DBEdit1.Text.trimmed();
    if (codigo.isEmpty()) {
        MessageDlg(QStringLiteral("É necessário informar uma instrução de cobrança! Por Favor verifique! ."), MsgType::Error, mbOK);
        return false;
    }
    const std::optional<InstrucaoCobranca> i = LeInstrucaoCobranca(codigo.toLongLong());
    if (!i) {
        MessageDlg(QStringLiteral("A instrução de cobrança informada não é válida."), MsgType::Error, mbOK);
        return false;
    }
    if (!i->permitida) {
        MessageDlg(MensagemPermissao(UsuarioBanco(), i->descricao), MsgType::Information, mbOK);
        return false;
    }
    if (i->campoModificacao == QLatin1String("I")) {
        MessageBox(QStringLiteral("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a "
                                  "partir do programa específico para inclusão de instruções -> \"Cadastro de Instruções\""),
                   QStringLiteral(".:: Atenção ::."), MsgType::Information, mbOK);
        return false;
    }
    if (existente && !campo(Q_Instrucao, "ID_BOLETIM_OCORRENCIA_DEV").IsNull()) {
        MessageDlg(kDevolucaoFinanceira, MsgType::Error, mbOK);
        return false;
    }
    if (dialogo.DBEdit2.Enabled && !dialogo.DBEdit2.ReadOnly && dialogo.DBEdit2.Text.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário preencher o complemento para esta instrução! Por Favor verifique! ."),
                   MsgType::Error, mbOK);
        return false;
    }
    if (existente)
        return true;
    if (i->complemento == 1) {
        const QString recusa = ValidaComplemento(i->tipoComplemento, dialogo.DBEdit2.Text);
        if (!recusa.isEmpty()) {
            MessageDlg(recusa, MsgType::Error, mbOK);
            return false;
        }
    }
    return true;
}

void TF_Instrucao_Titulo_Aba::insere()
{
    db::UnitOfWork unidade(db::Database::require(Q_Instrucao.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_grava_instrucao"));
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "INSERT INTO KEPRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA,\n"
        "       SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO, USUARIO_CRIACAO)\n"
        "VALUES (:CHAVE, :INSTRUCAO, :TITULO, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO, :CRIACAO, :USERNAME)"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(novaChave_);
    q.ParamByName(QStringLiteral("INSTRUCAO")).SetAsInteger(dialogo.DBEdit1.Text.trimmed().toLongLong());
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(detalhe_.chaveTitulo());
    q.ParamByName(QStringLiteral("DATA")).SetAsDateTime(dialogo.DATA);
    q.ParamByName(QStringLiteral("USUARIO")).SetAsInteger(CodigoUsuarioBanco());
    q.ParamByName(QStringLiteral("COMPLEMENTO")).SetAsString(dialogo.DBEdit2.Text.left(30));
    q.ParamByName(QStringLiteral("OBSERVACAO")).SetAsString(dialogo.OBSERVACAO.left(1024));
    q.ParamByName(QStringLiteral("CRIACAO")).SetAsDateTime(DataHoraServidor());
    q.ParamByName(QStringLiteral("USERNAME")).SetAsString(UsuarioBanco());
    q.ExecSQL();
    detalhe_.recarregaTitulo();
    unidade.commit();
    chaveGravada = novaChave_;
}

void TF_Instrucao_Titulo_Aba::alteraObservacao()
{
    db::UnitOfWork unidade(db::Database::require(Q_Instrucao.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_grava_instrucao"));
    db::Query q;
    q.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.INSTRUCAO_TITULO SET OBSERVACAO = :OBSERVACAO\n"
                                " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :CHAVE"));
    q.ParamByName(QStringLiteral("OBSERVACAO")).SetAsString(dialogo.OBSERVACAO.left(1024));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(campo(Q_Instrucao, "SEQUENCIAL_INSTRUCAO_RECEBER").AsLargeInt());
    q.ExecSQL();
    detalhe_.recarregaTitulo();
    unidade.commit();
}

void TF_Instrucao_Titulo_Aba::b_add_instrucaoClick()
{
    if (detalhe_.tituloEditando()) {
        if (!detalhe_.tituloDevolucao() && detalhe_.tituloAlterado())
            detalhe_.gravaTitulo();
        detalhe_.editaTitulo();
    }
    // The new row (Q_InstrucaoAfterInsert).
    chaveGravada = 0;
    novaChave_ = ProximoSequencial(QStringLiteral("kepra_fin.sq_instrucao_titulo"));
    dialogo = {};
    dialogo.DATA = DataHoraServidor();
    dialogo.FormShow(true, detalhe_);
    const bool gravou = mostraDialogo(dialogo) && checaAntesDeGravar();
    if (gravou)
        insere();
    novaChave_ = 0;
    if (gravou && detalhe_.valorAtualizado() == 0)
        gerou_abatimento_integral = 1;
    Abre();
    RecalculaTravas();
    detalhe_.editaTitulo();
}

void TF_Instrucao_Titulo_Aba::b_mod_InstrucaoClick()
{
    if (!linhaAtual(Q_Instrucao) || !b_mod_Instrucao)
        return;
    if (detalhe_.tituloEditando()) {
        detalhe_.gravaTitulo();
        detalhe_.editaTitulo();
    }
    dialogo = {};
    dialogo.DATA = campo(Q_Instrucao, "DATA").AsDateTime();
    dialogo.DBEdit1.Text = campo(Q_Instrucao, "CODIGO_INSTRUCAO_COBRANCA").AsString();
    dialogo.DBEdit2.Text = campo(Q_Instrucao, "COMPLEMENTO").AsString();
    dialogo.DESCRICAO = campo(Q_Instrucao, "DESCRICAO").AsString();
    dialogo.OBSERVACAO = campo(Q_Instrucao, "OBSERVACAO").AsString();
    dialogo.FormShow(false, detalhe_);
    if (mostraDialogo(dialogo) && checaAntesDeGravar())
        alteraObservacao();
    Abre();
    detalhe_.editaTitulo();
}

bool TF_Instrucao_Titulo_Aba::checaAntesDeExcluir()
{
    if (campo(Q_Instrucao, "ATUALIZA_TITULO").AsInteger() == 1) {
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT MAX(IT.DATA_CRIACAO) ULTIMA FROM KEPRA_FIN.INSTRUCAO_TITULO IT\n"
                                    "  JOIN KEPRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
                                    " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :TITULO AND IC.ATUALIZA_TITULO = 1"));
        q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(detalhe_.chaveTitulo());
        q.Open();
        const db::Field& ultima = q.FieldByName(QStringLiteral("ULTIMA"));
        if (!ultima.IsNull() && ultima.AsDateTime() != campo(Q_Instrucao, "DATA_CRIACAO").AsDateTime()) {
            MessageDlg(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do "
                                      "titulo devem ser excluídas de acordo com a ordem de criação das mesmas, a última "
                                      "criada deverá ser a primeira a ser excluída."),
                       MsgType::Error, mbOK);
            return false;
        }
    }
    if (!campo(Q_Instrucao, "ID_BOLETIM_OCORRENCIA_DEV").IsNull()) {
        MessageDlg(kDevolucaoFinanceira, MsgType::Error, mbOK);
        return false;
    }
    return true;
}

void TF_Instrucao_Titulo_Aba::exclui()
{
    db::UnitOfWork unidade(db::Database::require(Q_Instrucao.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_exclui_instrucao"));
    db::Query q;
    q.SetSQLText(QStringLiteral("DELETE FROM KEPRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(campo(Q_Instrucao, "SEQUENCIAL_INSTRUCAO_RECEBER").AsLargeInt());
    q.ExecSQL();
    detalhe_.recarregaTitulo();
    unidade.commit();
}

void TF_Instrucao_Titulo_Aba::b_del_instrucaoClick()
{
    if (!b_del_instrucao)
        return;
    db::Query f;
    f.SetSQLText(QStringLiteral("SELECT MAX(PERMITE_EXCLUIR_INSTRUCOES) PERMITE FROM KEPRA_RH.FUNCIONARIO\n"
                                " WHERE USERNAME = TRIM(USER)"));
    f.Open();
    if (f.FieldByName(QStringLiteral("PERMITE")).AsInteger() == 0) {
        MessageDlg(QStringLiteral("Usuário não possui permissão para excluir a Instrução !"), MsgType::Information, mbOK);
        return;
    }
    const std::optional<InstrucaoCobranca> i =
        LeInstrucaoCobranca(campo(Q_Instrucao, "CODIGO_INSTRUCAO_COBRANCA").AsLargeInt());
    if (!i || !i->permitida) {
        MessageDlg(MensagemPermissaoExclusao(UsuarioBanco()), MsgType::Information, mbOK);
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    if (checaAntesDeExcluir())
        exclui();
    Abre();
    RecalculaTravas();
    detalhe_.editaTitulo();
}

void TF_Instrucao_Titulo_Aba::DBGrid2DblClick()
{
    if (!linhaAtual(Q_Instrucao) || campo(Q_Instrucao, "OBSERVACAO").AsString().isEmpty())
        return;
    TF_Titulo_Receber_Novo_Observacao_Instrucao visor(campo(Q_Instrucao, "OBSERVACAO").AsString());
    mostraObservacao(visor);
}

} // namespace kf::receivables
