// Display formats and edit masks on the windows, over a real query: a grid
// and a data edit show the formatted amount, the edit takes the plain value
// while typed into, a format set on the open dataset shows at once, and an
// edit mask shows a CNPJ laid into it while the field keeps the digits.
#include "core/app/application.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::forms;

namespace {

const QString kCnpj = QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; ");

class FormatoExibicaoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_titulo (id integer primary key, valor numeric(15,2), taxa numeric(15,4), cnpj varchar(20))");
        exec("insert into t_titulo values (1, 500, 0.12345, '12345678000195'), (2, -1234567.5, 2, null)");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        q_.SetSQLText(QStringLiteral("select id, valor, taxa, cnpj from t_titulo order by id"));
        q_.SetCachedUpdates(true);
        update_.ModifySQL = {"update t_titulo set valor = :valor, cnpj = :cnpj where id = :OLD_id"};
        q_.SetUpdateObject(&update_);
        q_.Open();
        Application::instance().setExceptionHandler([this](std::exception_ptr e) { reported_ << exceptionText(e); });
    }
    void TearDown() override
    {
        Application::instance().setExceptionHandler(nullptr);
        q_.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }
    void saved()
    {
        q_.Post();
        q_.ApplyUpdates();
        q_.CommitUpdates();
    }
    std::string stored(const char* column)
    {
        return scalar(std::string("select coalesce(") + column + "::text, '<null>') from t_titulo where id = 1");
    }

    std::unique_ptr<db::Database> database_;
    db::Query q_;
    db::UpdateSQL update_;
    QStringList reported_;
};

TEST_F(FormatoExibicaoTest, AGridShowsTheFieldsFormatAndAColumnsOwn)
{
    TcxGridDBTableView grid;
    grid.resize(400, 200);
    grid.SetDataSet(&q_);
    grid.CreateColumn(QStringLiteral("GridValor"), QStringLiteral("VALOR"), QStringLiteral("Valor"), 80);
    grid.CreateColumn(QStringLiteral("GridTaxa"), QStringLiteral("TAXA"), QStringLiteral("Taxa"), 80);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto cell = [&](int row, int column) { return grid.model()->index(row, column).data().toString(); };
    // No format: the database's text, as before.
    EXPECT_EQ(cell(0, 0), "500");
    // A format set on the open dataset shows at once.
    q_.FieldByName("VALOR").SetDisplayFormat(QStringLiteral(",0.00"));
    q_.FieldByName("TAXA").SetDisplayFormat(QStringLiteral(",0.0000"));
    EXPECT_EQ(cell(0, 0), "500,00");
    EXPECT_EQ(cell(1, 0), "-1.234.567,50");
    EXPECT_EQ(cell(0, 1), "0,1235");
    EXPECT_EQ(cell(1, 1), "2,0000");
    // The edit role keeps the plain value.
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::EditRole).toString(), "500");
    // The column's own format wins over the field's.
    grid.Columns()[0]->SetDisplayFormat(QStringLiteral(",0.00;-R$ ,0.00"));
    EXPECT_EQ(cell(1, 0), "-R$ 1.234.567,50");
    EXPECT_EQ(cell(0, 0), "500,00");
    // An edited amount shows formatted; the format survives a refresh.
    q_.Edit();
    q_.FieldByName("VALOR").SetAsString(QStringLiteral("1234,5"));
    EXPECT_EQ(cell(0, 0), "1.234,50");
    saved();
    q_.Refresh();
    EXPECT_EQ(q_.FieldByName("VALOR").DisplayFormat(), ",0.00");
    EXPECT_EQ(q_.FieldByName("VALOR").DisplayText(), "1.234,50");
    EXPECT_EQ(cell(0, 0), "1.234,50");
    EXPECT_EQ(stored("valor"), "1234.50");
    grid.SetDataSet(nullptr);
}

class FormatoEditTest : public FormatoExibicaoTest {
protected:
    void SetUp() override
    {
        FormatoExibicaoTest::SetUp();
        source_.SetDataSet(&q_);
        auto* layout = new QVBoxLayout(&window_);
        valor_ = add(layout, "valor");
        cnpj_ = add(layout, "cnpj");
        other_ = new TEdit(&window_);
        layout->addWidget(other_);
        window_.show();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        other_->setFocus();
    }
    TDBEdit* add(QVBoxLayout* layout, const char* field)
    {
        auto* c = new TDBEdit(&window_);
        c->SetDataSource(&source_);
        c->SetDataField(QString::fromLatin1(field));
        layout->addWidget(c);
        return c;
    }
    void type(TDBEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    TDataSource source_;
    QWidget window_;
    TDBEdit* valor_ = nullptr;
    TDBEdit* cnpj_ = nullptr;
    TEdit* other_ = nullptr;
};

TEST_F(FormatoEditTest, ADataEditShowsTheFormattedAmountAndTakesThePlainValueWhileTyped)
{
    EXPECT_EQ(valor_->Text(), "500");
    q_.FieldByName("VALOR").SetDisplayFormat(QStringLiteral(",0.00"));
    EXPECT_EQ(valor_->Text(), "500,00");
    valor_->setFocus();
    EXPECT_EQ(valor_->Text(), "500");
    EXPECT_FALSE(valor_->Modified());
    type(valor_, QStringLiteral("1234,5"));
    EXPECT_EQ(valor_->Text(), "1234,5");
    other_->setFocus();
    EXPECT_EQ(q_.FieldByName("VALOR").AsString(), "1234,5");
    EXPECT_EQ(valor_->Text(), "1.234,50");
    saved();
    EXPECT_EQ(stored("valor"), "1234.50");
    // Moving to another record shows it formatted too.
    q_.Next();
    EXPECT_EQ(valor_->Text(), "-1.234.567,50");
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

TEST_F(FormatoEditTest, AnEditMaskShowsTheDigitsLaidIntoItAndStoresTheDigits)
{
    EXPECT_EQ(cnpj_->Text(), "12345678000195");
    cnpj_->SetEditMask(kCnpj);
    EXPECT_EQ(cnpj_->Text(), "12.345.678/0001-95");
    // Typed into: the mask stays, the field takes the digits only.
    cnpj_->setFocus();
    EXPECT_EQ(cnpj_->Text(), "12.345.678/0001-95");
    type(cnpj_, QStringLiteral("98.765.432/0001-10"));
    other_->setFocus();
    EXPECT_EQ(q_.FieldByName("CNPJ").AsString(), "98765432000110");
    EXPECT_EQ(cnpj_->Text(), "98.765.432/0001-10");
    // Typed bare, the literals are laid in when it is shown again.
    type(cnpj_, QStringLiteral("11222333000181"));
    other_->setFocus();
    EXPECT_EQ(q_.FieldByName("CNPJ").AsString(), "11222333000181");
    EXPECT_EQ(cnpj_->Text(), "11.222.333/0001-81");
    saved();
    EXPECT_EQ(stored("cnpj"), "11222333000181");
    // An empty field shows the bare mask and stays empty.
    q_.Next();
    EXPECT_EQ(cnpj_->Text(), "  .   .   /    -  ");
    cnpj_->setFocus();
    other_->setFocus();
    EXPECT_TRUE(q_.FieldByName("CNPJ").IsNull());
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

} // namespace
