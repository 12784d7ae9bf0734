// A receipt window on a fresh database, with the cheque and conversion
// windows installed, for the cheque, conversion and promissory-note tests.
#pragma once

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/pesquisa_global.h"
#include "db_fixture.h"
#include "receivables/cheque_pre_recebimento.h"
#include "receivables/conversao_recebimento.h"
#include "receivables/janelas_receber.h"
#include "receivables/recebimento_titulo.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
#include <QSet>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kf::test {

// Drives the real write-off window from a test, with the test itself playing the user. SetUp seeds
// the database, points the window code at the same connection and records messages instead of
// showing them. A test then calls baixa, passing in `antes` an aoAbrir call whose steps use
// controle, digita or f3Escolhe on the window that the click opens. Those steps have to be queued
// before the click, because a modal window holds its caller until it closes. Results are read back
// through SQL or ultimaMensagem, and TearDown frees the windows baixa created.
class ChequeConversaoTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Titles 501 and 502 are open and worth 600.00 + 400.00 = 1000.00, so cheques or new
        // titles covering both must add up to that. Write-off type 5 carries account 5 and type 6
        // has none. Accounts 5 and 7 share the number 1234 but differ in company, bank and active
        // flag, so the number alone does not identify an account. The employee row takes its
        // username from session_user, so it matches whatever login runs the tests. The false in
        // set_config keeps the company setting for the session, not just the current transaction.
        exec(R"(
          INSERT INTO kepra_fin.indice (codigo_indice, descricao) VALUES (1, 'Real');
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice, cnpj, cidade, uf) VALUES
            (1, 'Matriz Comércio Ltda', 1, '11.222.333/0001-44', 'Curitiba', 'PR'), (2, 'Outra', 1, NULL, NULL, NULL);
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R'), (2, 'Despesas', 'D');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1),
            (20, 'Compras', 2);
          INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata'), (2, 'NPR', 'Nota promissória'),
            (3, 'CH', 'Cheque');
          INSERT INTO kepra_fin.especie_cobranca VALUES (1, 'CO', 'Carteira');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, cgc, inscricao_estadual, endereco, numero,
            bairro, cidade, uf) VALUES (1, 'Cliente Um', '123.456.789-00', '12.345.678-9', 'Rua das Flores', '10',
            'Centro', 'Curitiba', 'PR');
          INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco Um'), (237, 'Bradesco'), (2, 'Banco Dois');
          INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta,
            nome, ativa) VALUES (5, 1, 1, '1234', 'Movimento', 'S'), (7, 2, 2, '1234', 'Outro banco', 'N');
          INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, sequencial_conta_corrente,
            permite_alterar_conta, codigo_historico_bancario, permite_alterar_historico) VALUES
            (5, 'Cheque', 'C', 1, 5, 0, NULL, 0), (6, 'Conversão', 'V', 1, NULL, 0, NULL, 0);
          INSERT INTO kepra_fin.parametros (codigo_empresa, sequencial_especie_cheque) VALUES (1, 3);
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, cancelar_liquidacao) VALUES
            (1, 'Usuário', upper(session_user), 1);
          INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES
            (10, 1, 10, 'Vendas');
          SELECT set_config('kepra.empresa', '1', false);
          INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empenho, codigo_cliente,
            sequencial_especie_titulo, codigo_empresa, codigo_empresa_local, data_emissao, data_vencimento, valor,
            numero_titulo, id_especie_cobranca, abatimento) VALUES
            (501, 10, 1, 1, 1, 1, current_date, current_date + 10, 600.00, 'T1', 1, 0),
            (502, 10, 1, 1, 1, 1, current_date, current_date + 10, 400.00, 'T2', 1, 0);
        )");
        // Takes the connection the base fixture already holds, so the base SetUp must have run
        // first.
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        receivables::InstalaJanelasReceber();
    }
    void TearDown() override
    {
        // Empty hooks replace the installed ones, so nothing set here carries over into the next
        // test of the same process.
        receivables::InstalaRecebimentoCheque({});
        receivables::InstalaRecebimentoConversao({});
        receivables::InstalaImpressaoPromissoria({});
        // The windows go while the database and the message service still exist, since freeing a
        // form may run code that uses them. A test must not free a window that baixa returned, or
        // it would be freed twice here.
        for (auto* j : janelas_)
            j->Free();
        // The service is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture dies.
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // "Baixar" on the given titles with write-off type `tipo`; `antes` runs
    // just before it (where a test sets up the play of the kind's window).
    receivables::TF_Recebimento_Titulo* baixa(int tipo, const std::vector<qint64>& titulos,
                                              const std::function<void()>& antes = {})
    {
        // The window is recorded as soon as it exists, so TearDown frees it even if a later step
        // throws.
        auto* j = forms::CreateForm<receivables::TF_Recebimento_Titulo>();
        janelas_.push_back(j);
        // The form is never shown here, so its handlers are called by hand in the order a user
        // would trigger them: show, companies, date, combo box, titles, type, button.
        j->FormShow(nullptr);
        receivables::TF_Recebimento_Titulo::EscolheEmpresa(j->DBLookupComboBox1, 1);
        receivables::TF_Recebimento_Titulo::EscolheEmpresa(j->DBLookupComboBox3, 0);
        j->DataBase->SetDate(QDate::currentDate());
        j->ComboBox1->setCurrentIndex(0);
        j->ComboBox1Change(j->ComboBox1);
        QSet<qint64> selecionados;
        // Each key is first put into the window and then marked as selected. For {501, 502} both
        // titles enter the same write-off, 1000.00 in total.
        for (qint64 t : titulos) {
            j->InsereChave(t);
            selecionados.insert(t);
        }
        j->SelecionaTitulos(selecionados);
        j->Edit3->setText(QString::number(tipo));
        // Setting the text does not leave the field, so the exit handler is called directly and
        // has to accept the type. EXPECT is used because the ASSERT macros cannot return from a
        // function that yields a value.
        EXPECT_TRUE(j->Edit3Exit(j->Edit3));
        if (antes)
            antes();
        j->b_baixarClick(j->b_baixar);
        return j;
    }
    // Plays the user in the modal window of class T that the next step shows;
    // a window the steps leave open is closed unanswered.
    template <class T> static void aoAbrir(std::function<void(T&)> passos)
    {
        // A zero timer fires at the next pass of an event loop, which is the modal window's own
        // loop once the following step opens it. One call serves one window; a second window
        // opened from within the steps needs its own aoAbrir there.
        QTimer::singleShot(0, qApp, [passos = std::move(passos)] {
            auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
            // The cast gives null both when no modal window is up and when the active one is of
            // another class.
            if (!janela) {
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " shown";
                return;
            }
            // No exception may travel through Qt's event loop, so they stop here. Abort counts as
            // a normal way for a step to end, anything else fails the test.
            try {
                passos(*janela);
            } catch (const Abort&) {
            } catch (...) {
                ADD_FAILURE() << "the user's steps raised";
            }
            // Setting a result ends the modal loop, so the code that opened the window gets
            // control back.
            if (janela->isVisible())
                janela->SetModalResult(mrCancel);
        });
    }
    // The control of a window bound to a field (its DataField property).
    static QWidget* controle(QWidget& janela, const char* campo)
    {
        // The search goes through nested children and ignores case, so "valor" finds a control
        // bound to VALOR. The first match wins, and null means no control is bound to the field.
        for (QWidget* w : janela.findChildren<QWidget*>())
            if (w->property("DataField").toString().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return w;
        return nullptr;
    }
    // Types into the control bound to `campo` and leaves it: it writes its
    // field and its exit handler runs.
    static void digita(forms::TForm& janela, const char* campo, const QString& valor)
    {
        QWidget* w = controle(janela, campo);
        auto* edit = dynamic_cast<forms::TCustomEdit*>(w);
        // A failed ASSERT leaves digita but not the calling test, which goes on with the field
        // unchanged. The cast also yields null when controle found nothing.
        ASSERT_TRUE(edit) << campo;
        ASSERT_FALSE(edit->ReadOnly()) << campo;
        w->setFocus(Qt::TabFocusReason);
        edit->SetText(valor);
        // If the control really got the focus, dropping the active control makes it lose the focus
        // and so triggers the normal exit. Returning here keeps the exit handler from running
        // twice.
        if (w->hasFocus()) {
            janela.SetActiveControl(nullptr);
            return;
        }
        // Without focus no exit event comes, so both halves are done by hand. The field is written
        // first, because the exit handler may read its new value.
        if (auto* dados = dynamic_cast<forms::TDataControl*>(w))
            dados->UpdateRecord();
        if (auto* c = dynamic_cast<forms::TWinControl*>(w); c && c->OnExit)
            guarded([&] { c->OnExit(w); });
    }
    // F3 in `campo` with the lookup dialog answering the first row found for `palavra`.
    static void f3Escolhe(QWidget* campo, const QString& palavra)
    {
        TF_PesquisaGlobal pesquisa;
        F_PesquisaGlobal = &pesquisa;
        // The timer is tied to the dialog, so it cannot fire after the dialog is gone. It has to
        // be queued before the key is sent, since sendEvent does not return until the key is
        // handled.
        QTimer::singleShot(0, &pesquisa, [&pesquisa, palavra] {
            pesquisa.Word_Search->setText(palavra);
            pesquisa.B_Pesquisa->click();
            pesquisa.DBGrid1->setCurrentIndex(pesquisa.DBGrid1->model()->index(0, 0));
            pesquisa.B_OK->click();
        });
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(campo, &f3);
        // The dialog is a local object, so the global pointer is cleared before it goes out of
        // scope.
        F_PesquisaGlobal = nullptr;
    }
    QString ultimaMensagem() const { return messages_.shown.empty() ? QString() : messages_.shown.back().text; }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    // Plain pointers to the windows baixa created, released in TearDown.
    std::vector<receivables::TF_Recebimento_Titulo*> janelas_;
};

} // namespace kf::test
