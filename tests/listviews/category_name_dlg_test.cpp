// The category name dialog: caption, length limit and the refusal that keeps it open.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "dialogs/category_name_dlg.h"
#include "document/ledgerwick_doc.h"
#include "fakes/fake_frame.h"

TEST(CategoryNameDlg, RefusesAnExistingNameAndStaysOpen) {
    CFakeFrame frame;
    CLedgerwickDoc doc(frame);
    doc.AddCategory("Tech");
    CCategoryNameDlg rename(doc, "Tech");
    EXPECT_EQ(rename.windowTitle(), "Rename Category");
    rename.show();
    EXPECT_EQ(rename.NameEdit()->text(), "Tech");
    // Its own name is taken: message 519, still open.
    rename.accept();
    EXPECT_EQ(frame.m_questions, (std::vector<std::string>{"Category already exists"}));
    EXPECT_TRUE(rename.isVisible());
    EXPECT_EQ(rename.result(), 0);
    rename.NameEdit()->setText("Chips");
    rename.accept();
    EXPECT_EQ(rename.result(), QDialog::Accepted);
    EXPECT_EQ(rename.GetName(), "Chips");

    CCategoryNameDlg create(doc, "");
    EXPECT_EQ(create.windowTitle(), "New Category");
    create.show();
    QTest::keyClicks(create.NameEdit(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(create.NameEdit()->text(), "ABCDEFGHIJKLMNOPQRST");
    create.NameEdit()->clear();
    create.accept();  // an empty name is a name
    EXPECT_EQ(create.result(), QDialog::Accepted);
    EXPECT_EQ(create.GetName(), "");
}
