// The receipt by post-dated cheques (cheque_pre_recebimento.h).
#include "receivables/cheque_pre_recebimento.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/formato_exibicao.h"
#include "core/forms/global_dialogs.h"
#include "core/routines/database_routines.h"
#include "core/routines/station_routines.h"
#include "core/serial/dialogo_porta.h"
#include "core/serial/parametros_estacao.h"
#include "core/util/extenso.h"
#include "receivables/cheque_pre_unidade.h"
#include "receivables/recebimento_banco.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace kf::receivables {

// Settles the titles in a receipt's work rows with post-dated cheques. The window shows the work
// rows above and the cheques below, and the cheque dialog edits the window's cached cheque dataset
// and saves it in units of work. The account in Edit3 must resolve before a cheque is added,
// because a new cheque takes its account key from seq_conta. OK compares both totals, then writes
// one receipt row per title and one link per title and cheque. AbreRecebimentoCheque runs the
// receipt's own execute handler once the window was accepted.
TF_Recebimento_Titulo_Cheque* F_Recebimento_Titulo_Cheque = nullptr;
TF_Recebimento_Titulo_Cheque_Detalhe* F_Recebimento_Titulo_Cheque_Detalhe = nullptr;

namespace {

using unidade::campo;
using unidade::consulta;
using unidade::dispoeLinhas;
using unidade::passo;
using forms::Rotulo;
using unidade::trava;

// The replaceable clock behind hoje(). It is a single static shared by the dialogs of the process;
// while it is empty the system date counts, so installing an empty function brings the system date
// back.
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
    // Leading zeros go with the conversion: "007" becomes 7. An empty piece, as a short reader
    // line leaves it, or "12A" fails the conversion and becomes null.
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// Key 0 means "none" here and is stored as null, so that the column does not point to a row 0.
QVariant chaveOuNula(qint64 chave) { return chave ? QVariant(chave) : QVariant(); }

// The cheque list: the table's columns and the names shown beside them.
const char* const kSqlCheques =
    "SELECT C.SEQUENCIAL_CHEQUE_PRE, C.SEQUENCIAL_CONTA_CORRENTE, C.SEQUENCIAL_AGENCIA, C.SEQUENCIAL_ESPECIE_TITULO,\n"
    " C.CODIGO_EMPRESA, C.CODIGO_EMPRESA_LOCAL, C.CODIGO_REPRESENTANTE, C.CODIGO_BANCO, C.CODIGO_AGENCIA,\n"
    " C.NUMERO_CHEQUE, C.NUMERO_COBRANCA, C.TIPO_PESSOA, C.DATA, C.DATA_VENCIMENTO VENCIMENTO, C.VALOR,\n"
    " C.NUMERO_CONTA, C.CODIGO_BARRA, C.CODIGO_CLIENTE, C.CODIGO_EMPENHO, C.VENCIMENTO_ORIGINAL, C.PORTADOR,\n"
    " B.NOME BANCO, E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE, CL.RAZAO_SOCIAL CLIENTE, EM.DESCRICAO EMPENHO\n"
    "FROM KEPRA_FIN.CHEQUE_PRE C\n"
    "LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO\n"
    "LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO\n"
    "LEFT JOIN KEPRA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
    "LEFT JOIN KEPRA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
    "WHERE C.SEQUENCIAL_CHEQUE_PRE = -1";

// The assignments of the UPDATE statement. The parameters carry the dataset's field names, not the
// table's: the select gives DATA_VENCIMENTO the alias VENCIMENTO, so the parameter is :VENCIMENTO.
// A column added here also has to go into the select and into the INSERT in criaDados().
const char* const kColunasCheque =
    " SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA = :SEQUENCIAL_AGENCIA,\n"
    " SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPRESA = :CODIGO_EMPRESA,\n"
    " CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL, CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE,\n"
    " CODIGO_BANCO = :CODIGO_BANCO, CODIGO_AGENCIA = :CODIGO_AGENCIA, NUMERO_CHEQUE = :NUMERO_CHEQUE,\n"
    " NUMERO_COBRANCA = :NUMERO_COBRANCA, TIPO_PESSOA = :TIPO_PESSOA, DATA = :DATA, DATA_VENCIMENTO = :VENCIMENTO,\n"
    " VALOR = :VALOR, NUMERO_CONTA = :NUMERO_CONTA, CODIGO_BARRA = :CODIGO_BARRA, CODIGO_CLIENTE = :CODIGO_CLIENTE,\n"
    " CODIGO_EMPENHO = :CODIGO_EMPENHO, VENCIMENTO_ORIGINAL = :VENCIMENTO_ORIGINAL, PORTADOR = :PORTADOR\n";

} // namespace

QString TextoTotal(qint64 centavos)
{
    // ",##0.00": thousands with commas, two decimals with a point.
    const QString absoluto = FormataCentavos(qAbs(centavos));
    // The two separators are swapped through "#": "1.234,56" becomes "1#234,56", then "1#234.56",
    // then "1,234.56". Replacing them directly would turn the first separator into the second and
    // then change both together.
    QString texto = absoluto;
    texto.replace(QLatin1Char('.'), QLatin1Char('#')).replace(QLatin1Char(','), QLatin1Char('.'));
    texto.replace(QLatin1Char('#'), QLatin1Char(','));
    // The sign was taken off before the formatting and is put back here, so -150 cents give
    // "-1.50".
    return centavos < 0 ? QLatin1Char('-') + texto : texto;
}

// The text for the labels on the screen. posta() compares its totals through TextoTotal instead.
QString TextoExibido(qint64 centavos) { return db::FormataNumero(u",0.00", TextoCentavos(centavos)); }

// ---------------------------------------------------------------------------
// The cheque dialog.

TF_Recebimento_Titulo_Cheque_Detalhe::TF_Recebimento_Titulo_Cheque_Detalhe(TF_Recebimento_Titulo_Cheque& janela,
                                                                           QWidget* parent)
    : TF_DetailGrid2(parent), ComPort(serial::ConfiguracaoLeitorCheque()), janela_(janela)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Cheque_Detalhe"));
    setWindowTitle(tr("Detalhe Recebimento Cheque"));
    // The editors are bound to the window's data source, so what the reader, the lookups or
    // propoe() write into the dataset needs no copying to the screen. The source has to exist by
    // now, which is why the window runs criaDados() before it creates this dialog.
    forms::TDataSource* ds = janela.DS_Cheque_Pre;
    QWidget* area = ClientArea();
    auto* grade = new QGridLayout(area);
    const auto botao = [&](const char* nome, const QString& texto) {
        return forms::FlatButton(area, QLatin1String(nome), texto);
    };
    using forms::TDBEdit;
    DBEdit1 = campo<TDBEdit>(area, "DBEdit1", ds, "CODIGO_BANCO");
    b_banco = botao("b_banco", QStringLiteral("..."));
    DBEdit_Banco = campo<TDBEdit>(area, "DBEdit_Banco", ds, "BANCO");
    DBEdit2 = campo<TDBEdit>(area, "DBEdit2", ds, "CODIGO_AGENCIA");
    DBEdit3 = campo<TDBEdit>(area, "DBEdit3", ds, "NUMERO_CONTA");
    DBEdit5 = campo<TDBEdit>(area, "DBEdit5", ds, "NUMERO_CHEQUE");
    DBEdit4 = campo<TDBEdit>(area, "DBEdit4", ds, "CODIGO_BARRA");
    B_CodigoBarra = botao("B_CodigoBarra", QStringLiteral("..."));
    DBEdit6 = campo<TDBEdit>(area, "DBEdit6", ds, "CODIGO_CLIENTE");
    b_cliente = botao("b_cliente", QStringLiteral("..."));
    lbCliente = Rotulo(area, QString(), "lbCliente");
    Label_Empenho = Rotulo(area, tr("Empenho"), "Label_Empenho");
    DBEdit7 = campo<TDBEdit>(area, "DBEdit7", ds, "CODIGO_EMPENHO");
    b_empenho = botao("b_empenho", QStringLiteral("..."));
    DBEdit_Empenho = campo<TDBEdit>(area, "DBEdit_Empenho", ds, "EMPENHO");
    DBDateEdit1 = campo<forms::TDBDateEdit>(area, "DBDateEdit1", ds, "VENCIMENTO_ORIGINAL");
    DBDateEdit2 = campo<forms::TDBDateEdit>(area, "DBDateEdit2", ds, "VENCIMENTO");
    DBEdit9 = campo<TDBEdit>(area, "DBEdit9", ds, "VALOR");
    DBEdit10 = campo<TDBEdit>(area, "DBEdit10", ds, "PORTADOR");
    DBEdit12 = campo<TDBEdit>(area, "DBEdit12", ds, "CODIGO_ESPECIE");
    B_Especie = botao("B_Especie", QStringLiteral("..."));
    DBEdit_Especie = campo<TDBEdit>(area, "DBEdit_Especie", ds, "DESCRICAO_ESPECIE");
    // The names of bank, commitment and species are only joined for display and are not part of
    // the INSERT or UPDATE, so text typed there would never be saved. The exits and FormShow
    // refill them from the codes.
    for (TDBEdit* e : {DBEdit_Banco, DBEdit6, DBEdit7, DBEdit_Empenho, DBEdit_Especie})
        e->SetReadOnly(true);
    // The client and the commitment come from the work row.
    for (QToolButton* b : {b_cliente, b_empenho}) {
        b->setVisible(false);
        b->setEnabled(false);
    }

    const int linha = dispoeLinhas(grade, area, {
        {tr("Banco"), DBEdit1, b_banco, DBEdit_Banco},
        {tr("Agência"), DBEdit2, nullptr, nullptr},
        {tr("Conta"), DBEdit3, nullptr, nullptr},
        {tr("Cheque"), DBEdit5, nullptr, nullptr},
        {tr("Código Barra"), DBEdit4, B_CodigoBarra, nullptr},
        {tr("Cliente"), DBEdit6, b_cliente, lbCliente},
        {QString(), DBEdit7, b_empenho, DBEdit_Empenho},
        {tr("Vencimento Original"), DBDateEdit1, nullptr, nullptr},
        {tr("Vencimento"), DBDateEdit2, nullptr, nullptr},
        {tr("Valor"), DBEdit9, nullptr, nullptr},
        {tr("Portador"), DBEdit10, nullptr, nullptr},
        {tr("Espécie"), DBEdit12, B_Especie, DBEdit_Especie},
    }, Label_Empenho);
    B_Porta = botao("B_Porta", tr("Configurar"));
    ComLed1 = new serial::TComLed(area);
    ComLed1->setObjectName(QStringLiteral("ComLed1"));
    grade->addWidget(B_Porta, linha, 1);
    grade->addWidget(ComLed1, linha, 2);

    // The packet splitter and the lamp watch the same port object. ConfiguraLeitor and
    // B_PortaClick therefore only reconfigure and reopen that port and need not connect either of
    // them again.
    ComDataPacket1.SetComPort(&ComPort);
    ComLed1->SetComPort(&ComPort);
    ComLed1->SetHints(tr("Leitor Ativado"), tr("Leitor Desativado"));
    connect(&ComDataPacket1, &serial::TComDataPacket::Packet, this,
            [this](const QString& p) { guarded([&] { ComDataPacket1Packet(p); }); });

    // The true or false of the exits is dropped here. When one refuses a value, its effect is the
    // message and the focus it puts back on the field.
    DBEdit1->OnExit = [this](QObject*) { DBEdit1Exit(); };
    DBEdit12->OnExit = [this](QObject*) { DBEdit12Exit(); };
    DBEdit4->OnExit = [this](QObject*) { DBEdit4Exit(); };
    DBDateEdit1->OnExit = [this](QObject*) { DBDateEdit1Exit(); };
    DBDateEdit2->OnExit = [this](QObject*) { DBDateEdit2Exit(); };
    connect(b_banco, &QToolButton::clicked, this, [this] { guarded([&] { b_bancoClick(); }); });
    connect(B_Especie, &QToolButton::clicked, this, [this] { guarded([&] { B_EspecieClick(); }); });
    connect(B_CodigoBarra, &QToolButton::clicked, this, [this] { guarded([&] { B_CodigoBarraClick(); }); });
    connect(B_Porta, &QToolButton::clicked, this, [this] { guarded([&] { B_PortaClick(); }); });
    // F3 in the bank field looks up even while the reader locks the field and its button.
    LigaTecla(DBEdit1, Qt::Key_F3, [this] { b_bancoClick(); });
    // Unlike the bank field above, F3 is tied to the button itself here, because the reader modes
    // leave the species field and its button alone.
    LigaF3(DBEdit12, B_Especie);
    FirstTabField = DBEdit1;
    F_Recebimento_Titulo_Cheque_Detalhe = this;
}

TF_Recebimento_Titulo_Cheque_Detalhe::~TF_Recebimento_Titulo_Cheque_Detalhe()
{
    // The port is closed first, so that no packet is read for a dialog that is being taken down.
    ComPort.Close();
    // Another dialog may have taken over the global pointer since; it is cleared only while it
    // still points to this one.
    if (F_Recebimento_Titulo_Cheque_Detalhe == this)
        F_Recebimento_Titulo_Cheque_Detalhe = nullptr;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::InstalaRelogio(std::function<QDate()> r) { relogio() = std::move(r); }

bool TF_Recebimento_Titulo_Cheque_Detalhe::Inserindo() const
{
    // MainTable can still be null when no record was handed to the dialog, and that counts as not
    // inserting.
    return MainTable && MainTable->State() == db::DataSetState::Insert;
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::Ativa() const
{
    // The reader can send at any moment, also while another window lies over this one.
    // ComDataPacket1Packet asks here first, so that a cheque read elsewhere does not overwrite the
    // one being edited.
    return isVisible() && (QApplication::activeModalWidget() == this || QApplication::activeWindow() == this);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::propoe()
{
    db::Query* trabalho = janela_.recebimento().Q_Recebimento_Titulo;
    // Without a current work row there is no title to take the client from, and the new cheque
    // keeps the values novoCheque gave it.
    if (!trabalho->Active() || trabalho->IsEmpty() || !MainTable)
        return;
    // The title is the one the work rows' cursor stands on. With several titles in the receipt,
    // the client and the commitment of the cheque come from that title alone.
    const qint64 titulo = trabalho->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
    auto q = consulta(QStringLiteral("SELECT CODIGO_CLIENTE, CODIGO_EMPENHO FROM KEPRA_FIN.TITULO_RECEBER\n"
                                     "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q->ParamByName(QStringLiteral("TITULO")).SetAsInteger(titulo);
    q->Open();
    db::Query& c = *MainTable;
    c.FieldByName(QStringLiteral("CODIGO_CLIENTE")).SetValue(q->FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value());
    c.FieldByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(q->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    c.FieldByName(QStringLiteral("NUMERO_COBRANCA")).SetAsInteger(0);
    // SpeedButton1Click switches mostra_valor on when the list has no cheque yet. The proposal is
    // the net total of all work rows: rows of 10000 and 5050 cents propose a cheque of 15050
    // cents.
    if (mostra_valor)
        c.FieldByName(QStringLiteral("VALOR")).SetAsString(TextoCentavos(janela_.TotalTrabalho()));
}

void TF_Recebimento_Titulo_Cheque_Detalhe::FormShow(QObject* Sender)
{
    if (!MainTable)
        return;
    db::Query& c = *MainTable;
    Label_Empenho->setText(ConfigKepra(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() != 0 ? tr("Conta Contábil")
                                                                                               : tr("Empenho"));
    // Both conditions are needed: operacao tells how the window opened the dialog, and the dataset
    // must really be inserting, since propoe() writes to its fields. A cheque opened for change
    // keeps its own client and value.
    if (janela_.operacao == QLatin1String("N") && Inserindo())
        propoe();
    // The names are looked up after propoe(), because that is where a new cheque gets the codes
    // they depend on.
    c.FieldByName(QStringLiteral("EMPENHO"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("CODIGO_EMPENHO"), c.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value()));
    lbCliente->setText(BuscaValor(QStringLiteral("KEPRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                                  QStringLiteral("CODIGO_CLIENTE"), c.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value())
                           .toString());
    // At most one cheque for a receipt of several titles.
    if (janela_.recebimento().LinhasTrabalho().size() < 2 || janela_.recebimento().v_total_cheques_inserido < 1) {
        janela_.SpeedButton1->setEnabled(true);
        B_Novo->setEnabled(true);
        Novo1->setEnabled(true);
    } else if (Inserindo()) {
        c.Cancel(); // the new cheque is dropped, the dialog closes
        janela_.SpeedButton1->setEnabled(false);
        // The flag makes FormClose skip the inherited handling, as the record was cancelled
        // already. Close() is queued so that it runs after this show handler has returned, and the
        // flag is lowered only after it, because FormClose reads it during the call.
        fechaSemPergunta_ = true;
        QMetaObject::invokeMethod(this, [this] { Close(); fechaSemPergunta_ = false; }, Qt::QueuedConnection);
        return;
    } else {
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
    }
    // The inherited showing comes after the limit check, so a dropped cheque never reaches it or
    // the reader's set-up.
    TF_DetailGrid2::FormShow(Sender);
    utiliza_leitor_cheque = ConfigKepra(QStringLiteral("UTILIZA_LEITOR_CHEQUE")).toInt();
    // Only the value 1 turns the reader on; any other value leaves the dialog in typing mode.
    if (utiliza_leitor_cheque != 1) {
        semLeitor();
        return;
    }
    comLeitor();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::semLeitor()
{
    B_Porta->setVisible(false);
    ComLed1->setVisible(false);
    // With trava, true opens a field and false locks it, as the call with "editavel" in the
    // window's FormShow shows. Without a reader the bank, agency, account and cheque number are
    // typed and the bar code stays locked.
    for (forms::TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit5})
        trava(e, true);
    b_banco->setEnabled(true);
    trava(DBEdit4, false);
    B_CodigoBarra->setEnabled(false);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::comLeitor()
{
    B_Porta->setVisible(true);
    ComLed1->setVisible(true);
    // The reverse of semLeitor(): these four fields are filled by ComDataPacket1Packet from the
    // line read, so typing into them is closed.
    for (forms::TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit5})
        trava(e, false);
    b_banco->setEnabled(false);
    // ConfiguraLeitor has to run first, as it sets the Tipo_Leitor tested next.
    ConfiguraLeitor();
    // With type "L" the line arrives as typed text, so the bar-code field stays open and its
    // button is not needed. With any other type the field is locked until B_CodigoBarra opens it
    // for one entry.
    const bool digita = Tipo_Leitor == QLatin1String("L");
    trava(DBEdit4, digita);
    B_CodigoBarra->setEnabled(!digita);
    SetActiveControl(DBEdit4);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::ConfiguraLeitor()
{
    try {
        // The settings belong to the company and the station, whose name is passed in upper case.
        // If this read fails, Tipo_Leitor keeps the value it had before; if there are simply no
        // settings, it becomes empty.
        const auto parametros = serial::LeParametrosPerifericos(EmpresaAtual(), NomeEstacao().toUpper());
        Tipo_Leitor = parametros ? parametros->tipoLeitor : QString();
        // Only type "S" uses the serial port. The other types leave here without touching it.
        if (!parametros || Tipo_Leitor != QLatin1String("S"))
            return;
        // The dialog passes here at each showing with the reader on, also after B_NovoClick, so
        // the port may still be open. It is closed before its settings and the packet's framing
        // change, and opened last.
        ComPort.Close();
        serial::AplicaParametros(ComPort.Configuracao, parametros->leitor);
        ComDataPacket1.StartString = InicioPacoteCheque();
        ComDataPacket1.StopString = FimPacoteCheque();
        ComPort.Open();
    } catch (const Error&) {
        // A port that does not open and a database error while the settings are read end in the
        // same message. Neither leaves this method, so the showing of the dialog is completed.
        avisaLeitor();
    } catch (const db::DatabaseError&) {
        avisaLeitor();
    }
}

void TF_Recebimento_Titulo_Cheque_Detalhe::ComDataPacket1Packet(const QString& pacote)
{
    // The packet is dropped without a message when the dialog is not in front or no cheque is
    // being edited, because in browse state the fields cannot take values. DBEdit4Exit also calls
    // this method, with a typed line, and meets the same conditions.
    if (!Ativa() || !MainTable || MainTable->State() == db::DataSetState::Browse)
        return;
    LeituraCheque leitura;
    if (!LeCheque(pacote, leitura)) {
        MessageDlg(tr("Erro na leitura do cheque!"), MsgType::Error, mbOK);
        return;
    }
    db::Query& c = *MainTable;
    try {
        // The bank and cheque numbers go in as numbers and become null when the piece is not
        // numeric, whereas agency and account stay text and keep their leading zeros.
        c.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(numeroOuNulo(leitura.banco));
        // Setting the field from code does not leave the editor, so the exit is called by hand to
        // bring the bank's name up to date.
        DBEdit1Exit();
        c.FieldByName(QStringLiteral("CODIGO_AGENCIA")).SetAsString(leitura.agencia);
        c.FieldByName(QStringLiteral("NUMERO_CHEQUE")).SetValue(numeroOuNulo(leitura.cheque));
        c.FieldByName(QStringLiteral("NUMERO_CONTA")).SetAsString(leitura.conta);
        c.FieldByName(QStringLiteral("CODIGO_BARRA")).SetAsString(leitura.codigoBarra);
    } catch (const Error&) {
        // The fields set before the failing one keep their new values; the focus does not move on.
        MessageDlg(tr("Erro na leitura do cheque!"), MsgType::Error, mbOK);
        return;
    }
    // The line holds no due date, so the user continues there.
    if (DBDateEdit1->isEnabled())
        SetActiveControl(DBDateEdit1);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit1Exit()
{
    if (!MainTable || MainTable->State() == db::DataSetState::Browse)
        return;
    const QVariant banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO")).Value();
    // A cleared code clears the name as well, so the name of the previous bank does not stay
    // beside an empty field.
    MainTable->FieldByName(QStringLiteral("BANCO"))
        .SetValue(banco.isNull() ? QVariant()
                                 : BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"),
                                              QStringLiteral("CODIGO_BANCO"), banco));
}

void TF_Recebimento_Titulo_Cheque_Detalhe::b_bancoClick()
{
    // The 2 picks the second column of the select, the code, and the last argument goes with the
    // :WordSearch parameter in its text. When nothing is chosen, the field and the focus stay as
    // they are.
    if (!unidade::escolhe(MainTable, QStringLiteral("CODIGO_BANCO"),
                          QStringLiteral("SELECT NOME \"Banco\", CODIGO_BANCO \"Código\" FROM KEPRA_FIN.BANCO\n"
                                         "WHERE UPPER(NOME) LIKE :WordSearch ORDER BY NOME"),
                          2, true))
        return;
    DBEdit1Exit();
    SetActiveControl(DBEdit1);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_EspecieClick()
{
    SetActiveControl(DBEdit12);
    // Only the code is chosen here. The exit then fetches the description, and resolveCheque turns
    // the code into the species' key when the record is posted.
    if (unidade::escolhe(MainTable, QStringLiteral("CODIGO_ESPECIE"),
                         QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\"\n"
                                        "FROM KEPRA_FIN.ESPECIE_TITULO ORDER BY DESCRICAO"),
                         2, false))
        DBEdit12Exit();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit12Exit()
{
    if (!MainTable || MainTable->State() == db::DataSetState::Browse)
        return;
    MainTable->FieldByName(QStringLiteral("DESCRICAO_ESPECIE"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("CODIGO_ESPECIE"), MainTable->FieldByName(QStringLiteral("CODIGO_ESPECIE")).Value()));
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit4Exit()
{
    if (!MainTable)
        return true;
    // In reader mode an open bar-code field holds a typed line, which is cut into the fields
    // exactly as a serial packet would be. While the field is read-only there is nothing new to
    // cut.
    if (utiliza_leitor_cheque == 1 && !DBEdit4->ReadOnly())
        ComDataPacket1Packet(MainTable->FieldByName(QStringLiteral("CODIGO_BARRA")).AsString());
    // The code is read again, because the packet handler has stored the line without its marks by
    // now: a line of 34 characters with four marks counts as 30 below.
    const QString codigo = MainTable->FieldByName(QStringLiteral("CODIGO_BARRA")).AsString();
    // The length is checked for a new cheque only, so an older one with another length can still
    // be changed. An empty code is accepted, as the bar code is optional. On refusal the method
    // returns before the field is locked, which leaves it open for correction.
    if (Inserindo() && !codigo.isEmpty() && codigo.size() != 30) {
        MessageDlg(tr("Quantidade de caracteres inválida para o código de barras !"), MsgType::Error, mbOK);
        SetActiveControl(DBEdit4);
        return false;
    }
    // An enabled button means that B_CodigoBarraClick opened the field for a single entry, so it
    // is locked again. With type "L", or without the reader, the button is disabled and the field
    // keeps its state.
    if (B_CodigoBarra->isEnabled())
        trava(DBEdit4, false);
    return true;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_CodigoBarraClick()
{
    // Opens the field until DBEdit4Exit has accepted a line and locks it again.
    trava(DBEdit4, true);
    if (ActiveControl() != DBEdit4) {
        SetActiveControl(nullptr);
        SetActiveControl(DBEdit4);
    }
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::DBDateEdit1Exit()
{
    // A saved cheque may well have an original due date in the past by now, so the date is
    // checked, and copied, for a new cheque only.
    if (!Inserindo())
        return true;
    db::Field& original = MainTable->FieldByName(QStringLiteral("VENCIMENTO_ORIGINAL"));
    // Today is accepted and yesterday refused. An empty date passes this check.
    if (!original.IsNull() && hoje() > original.AsDate()) {
        MessageDlg(tr("Data de vencimento não pode ser menor que a data atual!"), MsgType::Error, mbOK);
        SetActiveControl(DBDateEdit1);
        return false;
    }
    // The due date follows the original one each time this field is left during an insert. A
    // different due date therefore has to be entered afterwards, and going back through this field
    // replaces it.
    MainTable->FieldByName(QStringLiteral("VENCIMENTO")).SetValue(original.Value());
    return true;
}

bool TF_Recebimento_Titulo_Cheque_Detalhe::DBDateEdit2Exit()
{
    // Unlike the original date, the due date is checked when an existing cheque is changed too,
    // not only for a new one.
    if (!MainTable || MainTable->State() == db::DataSetState::Browse)
        return true;
    const db::Field& vencimento = MainTable->FieldByName(QStringLiteral("VENCIMENTO"));
    if (!vencimento.IsNull() && hoje() > vencimento.AsDate()) {
        MessageDlg(tr("Data de vencimento não pode ser menor que a data atual!"), MsgType::Error, mbOK);
        SetActiveControl(DBDateEdit2);
        return false;
    }
    return true;
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_PortaClick()
{
    // Errors of the set-up are ignored: the reader keeps its last state.
    try {
        // The port is closed before the settings dialog works on it, since the settings of an open
        // port are in use.
        ComPort.Close();
        serial::ConfiguraPorta(ComPort);
        // The port is opened here only if the set-up did not leave it connected already.
        if (!ComPort.Connected())
            ComPort.Open();
    } catch (const Error&) {
    }
}

void TF_Recebimento_Titulo_Cheque_Detalhe::Grava()
{
    // The exits run before the unit is opened, so a message they show does not hold it open, and
    // what they change is part of the saved row.
    ExecutaOnExit();
    const qint64 chave = Tabela().FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE")).AsLargeInt();
    // The key makes the unit's name distinct for each cheque, for instance kf_cheque_42. The
    // commit ends this unit only: the receipt's unit around it can still undo the cheque, which is
    // what B_CancelaClick relies on. An exception before the commit leaves the unit uncommitted.
    db::UnitOfWork unidade(unidade::base(), db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_cheque_%1").arg(chave));
    GravaNaTransacao();
    unidade.commit();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_GravaClick(QObject* Sender)
{
    TF_DetailGrid2::B_GravaClick(Sender);
    // The label is not bound to the dataset, so the client's name has to be removed by hand.
    lbCliente->clear();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_NovoClick(QObject* Sender)
{
    RecusaSem(NO_Insert);
    // The current cheque is saved before anything else, because the count, the total and the limit
    // checked below must include it.
    Grava();
    // FormShow reads this counter. With two titles and the first cheque just saved it is 1, so the
    // new record started below is cancelled and the dialog closes.
    janela_.recebimento().v_total_cheques_inserido = janela_.QuantidadeCheques();
    janela_.Valor_Total_Cheque();
    // novoCheque takes the account from seq_conta, so the account is resolved again before the
    // next record. If it no longer resolves, the saved cheque stays and the dialog closes.
    if (!janela_.Edit3Exit(false)) {
        MessageDlg(tr("Número de Conta Corrente Inválido !"), MsgType::Error, mbOK);
        Close();
        return;
    }
    // Starting the record fires OnNewRecord, so novoCheque fills the defaults before FormShow adds
    // the client and the commitment.
    Novo();
    // The dialog may have been opened to change a cheque, with operacao "A". Without this line
    // FormShow would not propose anything for the new one.
    janela_.operacao = QStringLiteral("N");
    FormShow(Sender);
    lbCliente->clear();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::FormClose(QObject* Sender, forms::TCloseAction& Action)
{
    // A cheque dropped by FormShow has nothing left to ask about, so the inherited handling is
    // skipped and Action keeps the value it came with.
    if (!fechaSemPergunta_)
        TF_DetailGrid2::FormClose(Sender, Action);
    // caNone means that the close was refused. The dialog stays open then, and so must the port.
    if (Action != forms::caNone)
        ComPort.Close();
}

// ---------------------------------------------------------------------------
// The cheque receipt window.

TF_Recebimento_Titulo_Cheque::TF_Recebimento_Titulo_Cheque(TF_Recebimento_Titulo& recebimento, QWidget* parent)
    : TFilter(parent), recebimento_(recebimento)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Cheque"));
    setWindowTitle(tr("Detalhes Recebimento"));
    SetBorderIcons(false, false);
    // The dataset and its source come first: the lower grid and the cheque dialog are bound to
    // them further down.
    criaDados();
    QWidget* area = ClientArea();
    auto* coluna = new QVBoxLayout(area);
    const auto botao = [&](QWidget* pai, const char* nome, const QString& texto) {
        return forms::FlatButton(pai, QLatin1String(nome), texto);
    };

    auto* superior = new QHBoxLayout();
    DBGrid1 = new forms::TDBGrid(area);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The upper grid shows the receipt's own dataset, not a copy, so changes made through this
    // window are changes to the receipt's work rows.
    DBGrid1->SetDataSet(recebimento.Q_Recebimento_Titulo);
    const struct {
        const char* campo;
        QString titulo;
    } colunasTrabalho[] = {{"CODIGO_ESPECIE", tr("Espécie")},      {"NUMERO_TITULO", tr("Título")},
                           {"VALOR_BRUTO", tr("Valor")},           {"ACRESCIMOS", tr("Acréscimos")},
                           {"DESCONTOS", tr("Descontos")},         {"VALOR_LIQUIDO", tr("Líquido")}};
    for (const auto& c : colunasTrabalho)
        DBGrid1->CreateColumn(QLatin1String(c.campo), QLatin1String(c.campo), c.titulo, 80);
    superior->addWidget(DBGrid1, 1);
    auto* botoesTrabalho = new QVBoxLayout();
    b_modifica = botao(area, "b_modifica", tr("Modifica"));
    b_exclui = botao(area, "b_exclui", tr("Exclui"));
    botoesTrabalho->addWidget(b_modifica);
    botoesTrabalho->addWidget(b_exclui);
    botoesTrabalho->addStretch();
    superior->addLayout(botoesTrabalho);
    coluna->addLayout(superior, 1);
    Label_Total = Rotulo(area, QString(), "Label_Total");
    coluna->addWidget(Label_Total);

    auto* conta = new QGridLayout();
    MontaControlesConta(area, conta, {Edit3, b_conta, Label_NomeConta, Label_CodigoBanco, Label_NomeBanco,
                                      Label_CodigoAgencia, Label_NomeAgencia});
    coluna->addLayout(conta);

    auto* grupo = new QGroupBox(tr("Cheques"), area);
    grupo->setObjectName(QStringLiteral("GroupBox_Cheques"));
    auto* inferior = new QHBoxLayout(grupo);
    DBGrid2 = new forms::TDBGrid(grupo);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->SetDataSet(Q_Cheque_Pre);
    const struct {
        const char* campo;
        QString titulo;
    } colunasCheque[] = {{"CODIGO_BANCO", tr("Banco")},   {"CODIGO_AGENCIA", tr("Agência")},
                         {"NUMERO_CONTA", tr("Conta")},   {"NUMERO_CHEQUE", tr("Cheque")},
                         {"CLIENTE", tr("Sacado")},       {"VALOR", tr("Valor")}};
    for (const auto& c : colunasCheque)
        DBGrid2->CreateColumn(QLatin1String(c.campo), QLatin1String(c.campo), c.titulo, 80);
    inferior->addWidget(DBGrid2, 1);
    auto* botoesCheque = new QVBoxLayout();
    SpeedButton1 = botao(grupo, "SpeedButton1", tr("Adiciona"));
    SpeedButton2 = botao(grupo, "SpeedButton2", tr("Modifica"));
    SpeedButton3 = botao(grupo, "SpeedButton3", tr("Exclui"));
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        botoesCheque->addWidget(b);
    lbTotalCheque = Rotulo(grupo, QStringLiteral("0.00"), "lbTotalCheque");
    botoesCheque->addStretch();
    botoesCheque->addWidget(lbTotalCheque);
    inferior->addLayout(botoesCheque);
    coluna->addWidget(grupo, 1);

    connect(b_modifica, &QToolButton::clicked, this, [this] { guarded([&] { b_modificaClick(); }); });
    connect(b_exclui, &QToolButton::clicked, this, [this] { guarded([&] { b_excluiClick(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([&] { b_modificaClick(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton3Click(); }); });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { guarded([&] { SpeedButton2Click(); }); });
    connect(b_conta, &QToolButton::clicked, this, [this] { guarded([&] { b_contaClick(); }); });
    // Leaving the field reports a wrong account and takes the focus back. The calls from code pass
    // false and decide themselves what to tell the user.
    Edit3->OnExit = [this](QObject*) { Edit3Exit(true); };
    LigaF3(Edit3, b_conta);

    PopupMenu1 = CreatePopupMenu(QStringLiteral("PopupMenu1"));
    Modifica1 = AddMenuItem(PopupMenu1, QStringLiteral("Modifica1"), tr("Modifica"), QKeySequence(Qt::Key_Return),
                            [this](QObject*) { b_modificaClick(); });
    Exclui1 = AddMenuItem(PopupMenu1, QStringLiteral("Exclui1"), tr("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                          [this](QObject*) {
                              // The menu item has its own shortcut and state, so it asks the
                              // button, whose enabling carries the rule. The same holds for adding
                              // and deleting cheques below, while the change items have no such
                              // rule to follow.
                              if (b_exclui->isEnabled())
                                  b_excluiClick();
                          });
    SetControlPopupMenu(DBGrid1, PopupMenu1);
    PopupMenu2 = CreatePopupMenu(QStringLiteral("PopupMenu2"));
    Adiciona1 = AddMenuItem(PopupMenu2, QStringLiteral("Adiciona1"), tr("Adiciona"), QKeySequence(Qt::Key_Insert),
                            [this](QObject*) {
                                if (SpeedButton1->isEnabled())
                                    SpeedButton1Click();
                            });
    Modifica2 = AddMenuItem(PopupMenu2, QStringLiteral("Modifica2"), tr("Modifica"), QKeySequence(Qt::Key_Return),
                            [this](QObject*) { SpeedButton2Click(); });
    Exclui2 = AddMenuItem(PopupMenu2, QStringLiteral("Exclui2"), tr("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                          [this](QObject*) {
                              if (SpeedButton3->isEnabled())
                                  SpeedButton3Click();
                          });
    SetControlPopupMenu(DBGrid2, PopupMenu2);

    OnShow = [this](QObject* s) { FormShow(s); };
    // Both dialogs live as long as this window.
    detalhe_ = new TF_Recebimento_Titulo_Cheque_Detalhe(*this, this);
    detalhe_->RunCreate();
    // Work rows are changed and deleted through the bank receipt's dialog, working on the same
    // receipt.
    detalheTrabalho_ = new TF_Recebimento_Titulo_Banco_Detalhe(recebimento_, this);
    detalheTrabalho_->RunCreate();
    F_Recebimento_Titulo_Cheque = this;
}

TF_Recebimento_Titulo_Cheque::~TF_Recebimento_Titulo_Cheque()
{
    // As in the dialog, the pointer is left alone when another window has taken it over.
    if (F_Recebimento_Titulo_Cheque == this)
        F_Recebimento_Titulo_Cheque = nullptr;
}

void TF_Recebimento_Titulo_Cheque::keyPressEvent(QKeyEvent* event)
{
    // F4 ends here, with or without modifier keys: it is accepted and reaches neither TFilter nor
    // the parent widget.
    if (event->key() == Qt::Key_F4) {
        event->accept();
        return;
    }
    TFilter::keyPressEvent(event);
}

void TF_Recebimento_Titulo_Cheque::criaDados()
{
    Q_Cheque_Pre = CreateDataset<db::Query>(QStringLiteral("Q_Cheque_Pre"));
    // With cached updates a posted cheque stays in memory until the updates are applied through
    // the statements of Upd_Cheque_Pre. The select joins several tables, so it could not be
    // written back without those statements.
    Q_Cheque_Pre->SetCachedUpdates(true);
    // The select asks for the key -1. It serves to define the columns, and the list is filled by
    // the cheques added in the window.
    Q_Cheque_Pre->SetSQLText(QLatin1String(kSqlCheques));
    Upd_Cheque_Pre.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO KEPRA_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA,\n"
        " SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_REPRESENTANTE, CODIGO_BANCO,\n"
        " CODIGO_AGENCIA, NUMERO_CHEQUE, NUMERO_COBRANCA, TIPO_PESSOA, DATA, DATA_VENCIMENTO, VALOR, NUMERO_CONTA,\n"
        " CODIGO_BARRA, CODIGO_CLIENTE, CODIGO_EMPENHO, VENCIMENTO_ORIGINAL, PORTADOR)\n"
        "VALUES (:SEQUENCIAL_CHEQUE_PRE, :SEQUENCIAL_CONTA_CORRENTE, :SEQUENCIAL_AGENCIA, :SEQUENCIAL_ESPECIE_TITULO,\n"
        " :CODIGO_EMPRESA, :CODIGO_EMPRESA_LOCAL, :CODIGO_REPRESENTANTE, :CODIGO_BANCO, :CODIGO_AGENCIA,\n"
        " :NUMERO_CHEQUE, :NUMERO_COBRANCA, :TIPO_PESSOA, :DATA, :VENCIMENTO, :VALOR, :NUMERO_CONTA, :CODIGO_BARRA,\n"
        " :CODIGO_CLIENTE, :CODIGO_EMPENHO, :VENCIMENTO_ORIGINAL, :PORTADOR)")};
    // The OLD_ parameter is the key as it was before the edit, so the statement finds the stored
    // row even if the field was touched.
    Upd_Cheque_Pre.ModifySQL =
        QStringList{QStringLiteral("UPDATE KEPRA_FIN.CHEQUE_PRE SET\n") + QLatin1String(kColunasCheque) +
                    QStringLiteral("WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE")};
    Upd_Cheque_Pre.DeleteSQL = QStringList{
        QStringLiteral("DELETE FROM KEPRA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE")};
    Q_Cheque_Pre->SetUpdateObject(&Upd_Cheque_Pre);
    // These two handlers complete each cheque: novoCheque puts in the key and the defaults when a
    // record starts, and resolveCheque turns the typed codes into keys just before it is posted.
    Q_Cheque_Pre->OnNewRecord = [this](db::Dataset& c) { novoCheque(c); };
    Q_Cheque_Pre->BeforePost = [this](db::Dataset& c) { resolveCheque(c); };
    DS_Cheque_Pre = new forms::TDataSource(this);
    DS_Cheque_Pre->setObjectName(QStringLiteral("DS_Cheque_Pre"));
    DS_Cheque_Pre->SetDataSet(Q_Cheque_Pre);
}

void TF_Recebimento_Titulo_Cheque::novoCheque(db::Dataset& c)
{
    ChequePre p;
    // Without its defaults a cheque cannot be started, so the insert is broken off by the silent
    // exception and no further message comes from here.
    if (!recebimento_.NovoChequePre(Edit3->text(), p))
        SilentAbort();
    const auto poe = [&](const char* nome, const QVariant& v) { c.FieldByName(QLatin1String(nome)).SetValue(v); };
    // The key is set when the record starts and not when it is saved, so Grava can already use it
    // in the name of its unit and posta() can link the cheque by it.
    poe("SEQUENCIAL_CHEQUE_PRE", p.sequencial);
    poe("TIPO_PESSOA", p.tipoPessoa);
    poe("CODIGO_EMPRESA", p.empresa);
    poe("CODIGO_EMPRESA_LOCAL", p.empresaLocal);
    poe("NUMERO_COBRANCA", p.numeroCobranca);
    poe("DATA", p.data);
    poe("CODIGO_REPRESENTANTE", chaveOuNula(p.representante));
    // The account resolved here, whatever else carries its number.
    poe("SEQUENCIAL_CONTA_CORRENTE", qint64(seq_conta));
    poe("CODIGO_ESPECIE", p.codigoEspecie);
    poe("DESCRICAO_ESPECIE", p.descricaoEspecie);
}

void TF_Recebimento_Titulo_Cheque::resolveCheque(db::Dataset& c)
{
    ChequePre p;
    p.codigoBanco = c.FieldByName(QStringLiteral("CODIGO_BANCO")).AsString();
    p.codigoAgencia = c.FieldByName(QStringLiteral("CODIGO_AGENCIA")).AsString();
    p.codigoEspecie = c.FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString();
    // Only codes go in, and the keys of agency and species come back in the same structure. This
    // runs at each post, so a code changed later gets its new keys too.
    TF_Recebimento_Titulo::ResolveChequePre(p);
    c.FieldByName(QStringLiteral("SEQUENCIAL_AGENCIA")).SetValue(p.agencia);
    c.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).SetValue(p.especieTitulo);
    // The client's name is not stored with the cheque; it is set for the "Sacado" column of the
    // lower grid.
    c.FieldByName(QStringLiteral("CLIENTE"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                             QStringLiteral("CODIGO_CLIENTE"), c.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value()));
}

qint64 TF_Recebimento_Titulo_Cheque::TotalTrabalho() const
{
    qint64 total = 0;
    for (const LinhaTrabalho& l : recebimento_.LinhasTrabalho())
        total += l.liquido;
    return total;
}

qint64 TF_Recebimento_Titulo_Cheque::TotalCheques()
{
    return unidade::somaCentavos(*Q_Cheque_Pre, QStringLiteral("VALOR"), totalCheques_);
}

int TF_Recebimento_Titulo_Cheque::QuantidadeCheques()
{
    // A closed dataset counts as no cheques, so the count can be asked for before FormShow has
    // opened the list.
    return Q_Cheque_Pre->Active() ? Q_Cheque_Pre->RecordCount() : 0;
}

void TF_Recebimento_Titulo_Cheque::atualizaTotal() { Label_Total->setText(TextoExibido(TotalTrabalho())); }

void TF_Recebimento_Titulo_Cheque::mostraConta(const QStringList& textos)
{
    MostraControlesConta({Edit3, b_conta, Label_NomeConta, Label_CodigoBanco, Label_NomeBanco, Label_CodigoAgencia,
                          Label_NomeAgencia},
                         textos);
}

void TF_Recebimento_Titulo_Cheque::FormShow(QObject*)
{
    // Rows can be added or deleted for a new receipt only. The change buttons are not touched, so
    // existing rows can still be opened.
    const bool nova = operacao_cheque == QLatin1String("N");
    for (QToolButton* b : {SpeedButton1, SpeedButton3, b_exclui})
        b->setEnabled(nova);
    // The list is opened only once, because opening it again would run the select anew and lose
    // the cheques held in it.
    if (!Q_Cheque_Pre->Active())
        Q_Cheque_Pre->Open();
    atualizaTotal();
    // The write-off type supplies the proposed account and says whether it may be changed. The
    // outer join keeps the type's row when it has no account; Edit3 is then emptied.
    auto q = consulta(QStringLiteral("SELECT C.NUMERO_CONTA, B.PERMITE_ALTERAR_CONTA FROM KEPRA_FIN.TIPO_BAIXA B\n"
                                     "LEFT JOIN KEPRA_FIN.CONTA_CORRENTE C\n"
                                     " ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
                                     "WHERE B.CODIGO_TIPO_BAIXA = :TIPO"));
    q->ParamByName(QStringLiteral("TIPO")).SetAsString(recebimento_.Edit3->text().trimmed());
    q->Open();
    Edit3->setText(q->FieldByName(QStringLiteral("NUMERO_CONTA")).AsString());
    // An account that resolves to nothing stops the show: the field stays editable.
    if (!Edit3Exit(false))
        return;
    const bool editavel = q->FieldByName(QStringLiteral("PERMITE_ALTERAR_CONTA")).AsInteger() != 0;
    trava(Edit3, editavel);
    b_conta->setEnabled(editavel);
}

bool TF_Recebimento_Titulo_Cheque::Edit3Exit(bool deControle)
{
    // The bank receipt's resolution: the active accounts of the local company
    // (or its head company) that the write-off type accepts.
    ContaRecebimento conta;
    const bool ok = ResolveContaRecebimento(recebimento_, Edit3->text(), conta);
    // A failed resolution also resets the key. Otherwise seq_conta would still hold the previous
    // account while the field shows another number.
    seq_conta = ok ? double(conta.chave) : 0;
    // The empty list clears the labels, so no name of an earlier account stays beside a number
    // that did not resolve.
    mostraConta(ok ? QStringList{conta.nome, conta.codigoBanco, conta.codigoAgencia, conta.nomeBanco, conta.nomeAgencia}
                   : QStringList{});
    // Only an exit from the field itself gets the message and the focus from here. FormShow stays
    // silent, and contaParaNovoCheque and B_NovoClick show their own message.
    if (!ok && deControle) {
        MessageDlg(tr("Número de Conta Corrente Inválido !"), MsgType::Error, mbOK);
        Edit3->setFocus();
    }
    return ok;
}

void TF_Recebimento_Titulo_Cheque::b_contaClick()
{
    Edit3->setFocus();
    const bool empresaLocal = ConfigKepra(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt() == 1;
    TF_PesquisaGlobal& pesquisa = PesquisaGlobal();
    // With POR_LOCAL at 0 the company condition is always met. With 1 an account must belong to
    // the local company or to a company that has it as a branch. Inactive accounts and those the
    // write-off type does not permit are left out, in line with what Edit3Exit accepts.
    pesquisa.Query->SetSQLText(QStringLiteral(
        "SELECT C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", A.NOME \"Agência\", B.NOME \"Banco\"\n"
        "FROM KEPRA_FIN.CONTA_CORRENTE C\n"
        "LEFT JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO\n"
        "WHERE C.ATIVA = 'S' AND UPPER(C.NOME) LIKE :WordSearch\n"
        "AND (:POR_LOCAL = 0 OR C.CODIGO_EMPRESA = :LOCAL OR C.CODIGO_EMPRESA IN\n"
        " (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :LOCAL))\n"
        "AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:TIPO, C.SEQUENCIAL_CONTA_CORRENTE) = 1\n"
        "ORDER BY C.NOME"));
    pesquisa.Query->ParamByName(QStringLiteral("POR_LOCAL")).SetAsInteger(empresaLocal ? 1 : 0);
    pesquisa.Query->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(recebimento_.EmpresaLocal());
    // A type that is not a number is passed as 0.
    pesquisa.Query->ParamByName(QStringLiteral("TIPO")).SetAsInteger(recebimento_.Edit3->text().trimmed().toInt());
    // Column 1 is the account number, which is what Edit3 takes and Edit3Exit resolves.
    pesquisa.ResultField = 1;
    pesquisa.WordSearch = true;
    QVariant escolhida;
    pesquisa.Open(escolhida);
    if (escolhida.isNull())
        return;
    Edit3->setText(escolhida.toString());
    // Setting the text does not leave the field, so the exit is called to fill seq_conta and the
    // labels.
    Edit3Exit(true);
}

void TF_Recebimento_Titulo_Cheque::b_modificaClick()
{
    db::Query* q = recebimento_.Q_Recebimento_Titulo;
    if (!q->Active() || q->IsEmpty())
        return;
    detalheTrabalho_->AlteraRegistro(q);
    // The change may have altered the net value. The number of rows is the same, so the rule for
    // adding cheques need not be applied again.
    atualizaTotal();
}

void TF_Recebimento_Titulo_Cheque::b_excluiClick()
{
    db::Query* q = recebimento_.Q_Recebimento_Titulo;
    if (!q->Active() || q->IsEmpty())
        return;
    detalheTrabalho_->ExcluiRegistro(q);
    atualizaTotal();
    // Going from two titles to one lifts the limit of a single cheque, so the add button may come
    // back.
    RegraAdiciona();
}

bool TF_Recebimento_Titulo_Cheque::contaParaNovoCheque()
{
    // The account is resolved again for each new cheque instead of trusting seq_conta, as the text
    // in Edit3 may have changed since.
    if (Edit3Exit(false))
        return true;
    MessageDlg(tr("Número de Conta Corrente Inválido !"), MsgType::Error, mbOK);
    return false;
}

void TF_Recebimento_Titulo_Cheque::SpeedButton1Click()
{
    if (!contaParaNovoCheque())
        return;
    // These three values are set before the dialog opens, because its FormShow reads them:
    // operacao and mostra_valor steer the proposal, and the counter decides whether another cheque
    // is allowed.
    operacao = QStringLiteral("N");
    detalhe_->mostra_valor = QuantidadeCheques() == 0;
    recebimento_.v_total_cheques_inserido = QuantidadeCheques();
    db::Query* cheques = Q_Cheque_Pre;
    detalhe_->NovoRegistro(cheques);
    // Applied after the dialog has closed, when the number of cheques is final: with several
    // titles the first cheque switches the add button off.
    RegraAdiciona();
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton2Click()
{
    if (!Q_Cheque_Pre->Active() || Q_Cheque_Pre->IsEmpty())
        return;
    // "A" keeps FormShow from proposing the title's client and value over those of the existing
    // cheque.
    operacao = QStringLiteral("A");
    detalhe_->B_Novo->setEnabled(operacao_cheque == QLatin1String("N"));
    db::Query* cheques = Q_Cheque_Pre;
    detalhe_->AlteraRegistro(cheques);
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton3Click()
{
    if (!Q_Cheque_Pre->Active() || Q_Cheque_Pre->IsEmpty())
        return;
    // The key is read before the deletion, while the cursor still stands on the cheque.
    const qint64 chave = Q_Cheque_Pre->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE")).AsLargeInt();
    // Deleting does not pass through the dialog's Grava, so it gets a unit of its own here. If the
    // deletion throws, the commit is not reached.
    db::UnitOfWork unidade(unidade::base(), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_cheque_exclui_%1").arg(chave));
    db::Query* cheques = Q_Cheque_Pre;
    detalhe_->ExcluiRegistro(cheques);
    unidade.commit();
    // With the last cheque gone, a receipt of several titles may take one again.
    RegraAdiciona();
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::RegraAdiciona()
{
    // The same limit as in the dialog's FormShow: two titles and one cheque switch the button off,
    // while one title and five cheques leave it on.
    SpeedButton1->setEnabled(!(recebimento_.LinhasTrabalho().size() >= 2 && QuantidadeCheques() > 0));
}

void TF_Recebimento_Titulo_Cheque::Valor_Total_Cheque() { lbTotalCheque->setText(TextoExibido(TotalCheques())); }

void TF_Recebimento_Titulo_Cheque::B_OKClick(QObject*)
{
    // When the totals differ or the writing fails, the window stays open and postado_ is not set.
    if (!posta())
        return;
    postado_ = true;
    Close();
}

bool TF_Recebimento_Titulo_Cheque::posta()
{
    const std::vector<LinhaTrabalho> linhas = recebimento_.LinhasTrabalho();
    // Both totals are cents put through the same formatting, so the texts are equal exactly when
    // the amounts are: 15050 gives "150.50" on both sides. A difference of one cent stops the
    // posting before anything is written.
    if (TextoTotal(TotalTrabalho()) != TextoTotal(TotalCheques())) {
        MessageDlg(tr("Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !") +
                       QLatin1Char('\r') + tr("Processamento Cancelado."),
                   MsgType::Warning, mbOK);
        return false;
    }
    // The keys are gathered once, since every title is linked to the whole list and the loop moves
    // the dataset's cursor to its end.
    std::vector<qint64> cheques;
    for (Q_Cheque_Pre->First(); !Q_Cheque_Pre->Eof(); Q_Cheque_Pre->Next())
        cheques.push_back(Q_Cheque_Pre->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE")).AsLargeInt());
    // The rows and links of all titles belong to one step, and its result is what B_OKClick acts
    // on.
    return passo(QStringLiteral("kf_recebimento_cheque_ok"), [&] {
        // Each title is combined with each cheque: one title with three cheques gives one row and
        // three links, two titles with one cheque give two rows and two links.
        for (const LinhaTrabalho& l : linhas) {
            // The id is drawn before the insert, because the links below need it as well.
            const qint64 id = ProximoSequencial(QStringLiteral("kepra_fin.sq_recebimento_titulo_cheque"));
            // The values are copied inside the database from the work row, so only the keys
            // travel. Missing contra accounts are stored as 0. The window's key in the condition
            // keeps rows of another window with the same title out.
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
            for (const qint64 cheque : cheques) {
                auto link = consulta(QStringLiteral(
                    "INSERT INTO KEPRA_FIN.LINK_RECEBIMENTO_CHEQUE (ID_LINK_RECEBIMENTO_CHEQUE,\n"
                    " ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_CHEQUE_PRE)\n"
                    "VALUES (KEPRA_FIN.SQ_LINK_RECEBIMENTO_CHEQUE.NEXTVAL, :ID, :CHEQUE)"));
                link->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
                link->ParamByName(QStringLiteral("CHEQUE")).SetAsInteger(cheque);
                link->ExecSQL();
            }
        }
    });
}

void TF_Recebimento_Titulo_Cheque::B_CancelaClick(QObject*)
{
    // The receipt's unit rolls back: the cheques saved here go with it.
    postado_ = false;
    Close();
}

bool TF_Recebimento_Titulo_Cheque::Executa()
{
    // postado_ carries the user's answer: B_OKClick sets it after a successful posting and
    // B_CancelaClick clears it before closing.
    return unidade::executa(QStringLiteral("kf_recebimento_cheque"), *this, *Q_Cheque_Pre, postado_);
}

void AbreRecebimentoCheque(TF_Recebimento_Titulo& recebimento)
{
    auto* janela = forms::CreateForm<TF_Recebimento_Titulo_Cheque>(recebimento);
    // The guard frees the window on every way out, also when the showing or the execute handler
    // throws.
    const auto libera = qScopeGuard([janela] { janela->Free(); });
    // Set before the window is shown, since FormShow derives the enabling of the buttons from it.
    janela->operacao_cheque = QStringLiteral("N");
    if (janela->Executa())
        recebimento.b_executaClick(recebimento.b_executa);
}

} // namespace kf::receivables
