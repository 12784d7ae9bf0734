// The modality window's credit sub-tabs on a real database, offscreen, with
// the message fake and the real lookup dialog: each family of the supplier
// bank's exit (strict, plain name, Banco do Brasil's clearing code, the
// Bradesco check, PagFor/HSBC, the DDA panel), the lookups (the DOC
// sub-tab's naming the bank through the credit sub-tab's edit), F3 only
// where the member table allows it, and the "Cadastrar Bancos" buttons
// opening the bank register modally and releasing it.
#include "boleto_issuing/banco_lista.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "payables/modalidade_janela.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;
using namespace kf::payables;

namespace {

const QString kNaoLocalizado = QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!");
const QString kNaoEncontrado = QStringLiteral("Banco não encontrado. Verifique!");

class ModalidadeCreditoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&mensagens_);
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome, leiaute_pagfor, remessa_pagamento_eletronico)
            VALUES (1, 'Banco do Brasil', 'CNAB 240', 'REM_BB'), (237, 'Bradesco', 'CNAB 240', 'REM_BRADESCO'),
                   (341, 'Itaú', 'CNAB 240', 'REM_ITAU'), (41, 'Banrisul', 'CNAB 240', 'REM_BANRISUL');
          INSERT INTO kepra_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao)
            VALUES (21, 2100, 'Empresas em Geral CNPJ');
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo)
            VALUES (10, 1, 1, 'T-10');
          INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
              modalidade_pagamento, codigo_banco_modalidade, codigo_banco_fornecedor, valor, codigo_compensacao)
            VALUES (10, 501, '01', 1, 1, 600.00, '018');
        )");
        // The bank's name comes with the rows, as the detail's rows carry it.
        linha_ = std::make_unique<db::Query>();
        linha_->SetSQLText(QStringLiteral(
            "SELECT m.*, CAST(NULL AS VARCHAR(60)) AS banco_credito FROM kepra_fin.titulo_pagar_modalidade m "
            "WHERE id_titulo_pagar_modalidade = 501"));
        linha_->SetCachedUpdates(true);  // nothing is applied: the test reads the row in edit
        linha_->Open();
        linha_->Edit();
        janela_ = std::make_unique<TF_Titulo_Pagar_Detalhe_Modalidade>();
        janela_->MainTable = linha_.get();
        janela_->FormShow();
        F_PesquisaGlobal = &pesquisa_;
        mensagens_.shown.clear();
    }
    void TearDown() override
    {
        F_PesquisaGlobal = nullptr;
        janela_.reset();
        linha_.reset();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    db::Field& campo(const char* nome) { return linha_->FieldByName(QString::fromLatin1(nome)); }
    QString coluna(const char* nome) { return campo(nome).AsString(); }
    template <class T = QWidget> T* controle(const char* nome)
    {
        T* w = janela_->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Types into the edit and leaves it; true when the exit aborted.
    bool digita(const char* nome, const QString& texto)
    {
        auto* e = controle<forms::TDBEdit>(nome);
        if (!e)
            return false;
        e->SetText(texto);
        e->UpdateRecord();
        try {
            if (e->OnExit)
                e->OnExit(e);
        } catch (const Abort&) {
            return true;
        }
        return false;
    }
    // F3 in the edit: whether the lookup dialog came up (cancelled at once).
    bool f3Abre(QWidget* campo)
    {
        bool aberto = false;
        QTimer::singleShot(0, &pesquisa_, [this, &aberto] {
            if (!pesquisa_.isVisible())
                return;
            aberto = true;
            pesquisa_.B_Cancela->click();
        });
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(campo, &f3);
        QCoreApplication::processEvents();  // a dialog that never came: the timer finds nothing
        return aberto;
    }
    // The lookup run by `abre`; the user picks the row named `nome` and presses OK.
    void escolhe(const std::function<void()>& abre, const QString& nome)
    {
        QTimer::singleShot(0, &pesquisa_, [this, nome] {
            pesquisa_.B_Pesquisa->click();
            QAbstractItemModel* m = pesquisa_.DBGrid1->model();
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, 0).data().toString() == nome)
                    pesquisa_.DBGrid1->setCurrentIndex(m->index(r, 0));
            pesquisa_.B_OK->click();
        });
        abre();
    }

    RecordingMessageService mensagens_;
    TF_PesquisaGlobal pesquisa_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<db::Query> linha_;
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Modalidade> janela_;
};

} // namespace

TEST_F(ModalidadeCreditoTest, SaidaDoBancoDeCreditoPorFamilia)
{
    struct Caso {
        const char* edit;
        const char* digitado;
        const char* credito;      // BANCO_CREDITO afterwards
        const char* compensacao;  // CODIGO_COMPENSACAO afterwards
        const QString* mensagem;  // nullptr: none
        bool aborta;
    };
    const Caso casos[] = {
        // D: the name, empty for a bank that does not exist, cleared without a code.
        {"dbeCodBancoFornItau", "341", "Itaú", "018", nullptr, false},
        {"dbeCodBancoFornItau", "999", "", "018", nullptr, false},
        {"dbeCodBancoFornItau", "", "", "018", nullptr, false},
        // Banco do Brasil: bank 1 empties the clearing code, another keeps it, no code changes nothing.
        {"dbeCodBancoForn", "237", "Bradesco", "018", nullptr, false},
        {"dbeCodBancoForn", "", "Bradesco", "018", nullptr, false},
        {"dbeCodBancoForn", "1", "Banco do Brasil", "", nullptr, false},
        // The Bradesco CNAB 240 check: told, not aborted.
        {"dbeCodBancoFornBradesco", "999", "", "", &kNaoEncontrado, false},
        {"dbeCodBancoFornBradesco", "237", "Bradesco", "", nullptr, false},
        // C: a bank not found refused and its name cleared; an empty edit accepted as it was.
        {"edtBanrisulBancoFornecedor", "41", "Banrisul", "", nullptr, false},
        {"edtBanrisulBancoFornecedor", "", "Banrisul", "", nullptr, false},
        {"edtBanrisulBancoFornecedor", "999", "", "", &kNaoLocalizado, true},
        {"DBEdit156", "341", "Itaú", "", nullptr, false},
        {"edtSafraBancoFornecedor", "888", "", "", &kNaoLocalizado, true},
        // E: PagFor's name; HSBC only for a code other than 0.
        {"DBEdit19", "237", "Bradesco", "", nullptr, false},
        {"DBEdit6", "0", "Bradesco", "", nullptr, false},
        {"DBEdit6", "1", "Banco do Brasil", "", nullptr, false},
    };
    campo("CODIGO_COMPENSACAO").SetValue(QStringLiteral("018"));
    for (const Caso& c : casos) {
        mensagens_.shown.clear();
        EXPECT_EQ(digita(c.edit, QString::fromLatin1(c.digitado)), c.aborta) << c.edit << " " << c.digitado;
        EXPECT_EQ(coluna("BANCO_CREDITO"), QString::fromUtf8(c.credito)) << c.edit << " " << c.digitado;
        EXPECT_EQ(coluna("CODIGO_COMPENSACAO"), QString::fromLatin1(c.compensacao)) << c.edit << " " << c.digitado;
        if (c.mensagem) {
            ASSERT_EQ(mensagens_.shown.size(), 1u) << c.edit << " " << c.digitado;
            EXPECT_EQ(mensagens_.shown[0].text, *c.mensagem);
            EXPECT_EQ(mensagens_.shown[0].type, MsgType::Error);
        } else {
            EXPECT_TRUE(mensagens_.shown.empty()) << c.edit << " " << c.digitado;
        }
    }

    // Banrisul's layout step runs the strict exit: told, the name cleared, the layout not aborted.
    campo("CODIGO_BANCO_MODALIDADE").SetValue(41);
    campo("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("01"));
    campo("CODIGO_BANCO_FORNECEDOR").SetValue(999);
    campo("BANCO_CREDITO").SetValue(QStringLiteral("Itaú"));
    mensagens_.shown.clear();
    EXPECT_NO_THROW(janela_->AjustaAbasModalidade());
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, kNaoLocalizado);
    EXPECT_EQ(coluna("BANCO_CREDITO"), QString());
}

TEST_F(ModalidadeCreditoTest, PainelDoDdaSoParaOutroBanco)
{
    const std::pair<const char*, bool> casos[] = {{"341", true}, {"237", false}, {"1", true}, {"", false}};
    for (const auto& [banco, mostra] : casos) {
        EXPECT_FALSE(digita("DBEdit115", QString::fromLatin1(banco))) << banco;
        EXPECT_EQ(controle("Panel14")->isHidden(), !mostra) << banco;
    }
    EXPECT_TRUE(mensagens_.shown.empty());
}

TEST_F(ModalidadeCreditoTest, ConsultasDoBancoDeCredito)
{
    // F3 in the PagFor credit edit: the chosen bank, then its name.
    escolhe([&] { f3Abre(controle("DBEdit19")); }, QStringLiteral("Itaú"));
    EXPECT_EQ(coluna("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("341"));
    EXPECT_EQ(coluna("BANCO_CREDITO"), QStringLiteral("Itaú"));
    // The DOC sub-tab's bank has no exit: its lookup names the bank through DBEdit19's.
    escolhe([&] { controle<QToolButton>("SpeedButton3")->click(); }, QStringLiteral("Banrisul"));
    EXPECT_EQ(coluna("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("41"));
    EXPECT_EQ(coluna("BANCO_CREDITO"), QStringLiteral("Banrisul"));
    // A cancelled lookup changes nothing.
    EXPECT_TRUE(f3Abre(controle("dbeCodBancoFornBradesco")));
    EXPECT_EQ(coluna("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("41"));
    EXPECT_EQ(coluna("BANCO_CREDITO"), QStringLiteral("Banrisul"));
    EXPECT_TRUE(mensagens_.shown.empty());
}

TEST_F(ModalidadeCreditoTest, F3SoOndeATabelaDeixa)
{
    struct Caso {
        const char* edit;
        const char* controle;  // the control changed first
        enum { Desabilita, Esconde, SomenteLeitura, Nada } mudanca;
        bool abre;
    };
    const Caso casos[] = {
        {"DBEdit19", "SpeedButton2", Caso::Desabilita, true},  // always, the button disabled too
        {"dbeCodBancoFornReal", "psqBancoReal1", Caso::Nada, true},
        {"dbeCodBancoFornReal", "psqBancoReal1", Caso::Desabilita, false},
        {"dbtCodBancoFornBB", "dbtCodBancoFornBB", Caso::Nada, true},
        {"dbtCodBancoFornBB", "dbtCodBancoFornBB", Caso::Desabilita, false},
        {"dbtCodBancoFornItau", "psqBancoItau", Caso::Desabilita, true},  // the edit enabled is enough
        {"dbtCodigoPagamentoItau", "psqCodigoPagamentoItau", Caso::Nada, true},
        {"dbtCodigoPagamentoItau", "psqCodigoPagamentoItau", Caso::Esconde, false},
        {"edtSofisaTipoCodBarraTT", "btnSofisaTipoCodigoBarra", Caso::Esconde, false},
        {"dbeTipoDocUnb", "psqTipoDocUnb", Caso::Esconde, false},
        {"edtBanrisulBancoFornecedor", "edtBanrisulBancoFornecedor", Caso::SomenteLeitura, false},
    };
    for (const Caso& c : casos) {
        QWidget* w = controle(c.controle);
        ASSERT_NE(w, nullptr);
        const bool habilitado = w->isEnabled(), escondido = w->isHidden();
        switch (c.mudanca) {
        case Caso::Desabilita: w->setEnabled(false); break;
        case Caso::Esconde: w->hide(); break;
        case Caso::SomenteLeitura: qobject_cast<QLineEdit*>(w)->setReadOnly(true); break;
        case Caso::Nada: break;
        }
        EXPECT_EQ(f3Abre(controle(c.edit)), c.abre) << c.edit << " " << c.controle;
        w->setEnabled(habilitado);
        w->setHidden(escondido);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(false);
    }
    EXPECT_TRUE(mensagens_.shown.empty());
}

TEST_F(ModalidadeCreditoTest, CadastrarBancosAbreOCadastro)
{
    const char* const botoes[] = {"SpeedButton5", "SpeedButton7", "SpeedButton11", "SpeedButton31", "SpeedButton36",
                                  "SpeedButton35", "btnCadastraBancoSafra", "cadBanco", "SpeedButton15",
                                  "SpeedButton17", "SpeedButton19", "SpeedButton21", "SpeedButton14", "SpeedButton25"};
    for (const char* nome : botoes) {
        auto* botao = controle<QToolButton>(nome);
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(botao->toolTip(), QStringLiteral("Cadastrar Bancos")) << nome;
        int bancos = -1;
        bool global = false;
        QTimer fecha;
        QObject::connect(&fecha, &QTimer::timeout, [&] {
            if (auto* f = qobject_cast<boleto_issuing::TF_Banco*>(QApplication::activeModalWidget())) {
                global = f == boleto_issuing::F_Banco;
                bancos = f->Q_Banco->RecordCount();
                f->close();
            }
        });
        fecha.start(5);
        botao->click();
        fecha.stop();
        EXPECT_EQ(bancos, 4) << nome;
        EXPECT_TRUE(global) << nome;
        EXPECT_EQ(boleto_issuing::F_Banco, nullptr) << nome;
    }
    // Nothing of the row is read back.
    EXPECT_EQ(coluna("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("1"));
    EXPECT_TRUE(mensagens_.shown.empty());
}
