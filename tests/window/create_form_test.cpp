// The application creates a form in two phases: the reference is stored before the form's
// OnCreate runs. A program of its own, as the form it creates stays with the application until
// the program ends and would otherwise receive every later test's style and palette changes.

#include "Unit1.h"
#include "qt_warnings.h"
#include "test_main.h"
#include "vcl/application.h"

#include <QTest>
#include <optional>
#include <utility>

namespace {

// Notes what the form's reference held when the form's OnCreate fired: its own connection, made
// as it is constructed, comes before the handlers that loading connects.
class ReferenceCheckingForm : public TForm1
{
public:
    ReferenceCheckingForm()
    {
        connect(this, &TForm::Create, this, [] {
            if (!referenceAtCreate)
                referenceAtCreate = Form1;
        });
    }

    static inline std::optional<TForm1 *> referenceAtCreate;
};

} // namespace

class CreateFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { qtwarnings::failTestOnUnexpected(); }
    void createFormStoresTheReferenceBeforeOnCreate();
};

void CreateFormTest::createFormStoresTheReferenceBeforeOnCreate()
{
    Application->CreateForm<ReferenceCheckingForm>(Form1);

    QVERIFY(Form1);
    QVERIFY(ReferenceCheckingForm::referenceAtCreate.has_value());
    QCOMPARE(*ReferenceCheckingForm::referenceAtCreate, Form1);
}

QUOR_WINDOW_TEST_MAIN(CreateFormTest)

#include "create_form_test.moc"
