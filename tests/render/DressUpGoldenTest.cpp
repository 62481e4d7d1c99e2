// What the player sees at the end of the game: the girl on the show's stage in an outfit chosen
// on the dress-up page, with her made-up face on her head, and the photo of it with the logo.
#include <gtest/gtest.h>

#include "engine/skeleton/Skeleton.h"
#include "game/DressUpTestSupport.h"
#include "game/app/PrintScreen.h"
#include "render/RenderSupport.h"

using namespace engine;

namespace {

// Half the size, each pixel the mean of four: small enough to keep, fine enough to show a
// misplaced face or a missing jewel (the comparison's default tolerance lets 4 pixels differ;
// without the necklace about 67 do, without the earrings 20, without the shoes 12).
RefPtr<Image> half(const Image& full) {
    const int w = full.getWidth() / 2, h = full.getHeight() / 2;
    RefPtr<Image> out = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) sum += full.pixel(2 * x + dx, 2 * y + dy)[c];
                out->pixel(x, y)[c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

// Every skeleton's slot of that name in the tree, for taking a piece off her.
void collectSlots(Node* node, const std::string& name, std::vector<Slot*>& out) {
    if (auto* skeleton = dynamic_cast<SkeletonNode*>(node))
        if (Slot* slot = skeleton->findSlot(name)) out.push_back(slot);
    for (const RefPtr<Node>& child : node->getChildren()) collectSlots(child.get(), name, out);
}

class DressUpGoldenTest : public dressuptest::DressUpTest {};

TEST_F(DressUpGoldenTest, TheShowInAChosenOutfitAndItsPhotoWithTheLogo) {
    startDressUp();
    struct Choice {
        int kind, index;
    };
    for (const Choice& c : {Choice{DressUpMediator::HAIR, 3}, Choice{DressUpMediator::EARRING, 4},
                            Choice{DressUpMediator::NECKLACE, 6}, Choice{DressUpMediator::DRESS, 5},
                            Choice{DressUpMediator::SHOES, 2}}) {
        openList(c.kind);
        choose(c.index);
        tap({384, 300});
        wait(1.2f);
    }
    enterShow();
    wait(2.0f);
    rendertest::expectMatchesGolden(*half(*gl()->readFrame()), "dressup_show");

    // The comparison is tight enough to see each piece she wears go missing.
    for (const char* piece : {"necklace1_dressup", "earring1_dressup", "shoes1"}) {
        SCOPED_TRACE(piece);
        std::vector<Slot*> slots;
        collectSlots(director()->getRunningScene(), piece, slots);
        ASSERT_FALSE(slots.empty());
        std::vector<const Attachment*> worn;
        for (Slot* slot : slots) {
            worn.push_back(slot->getAttachment());
            slot->setAttachment(nullptr);
        }
        director()->step(0);  // drawn again, the show's clock held
        const rendertest::GoldenDifference diff =
            rendertest::compareWithGolden(*half(*gl()->readFrame()), "dressup_show", rendertest::GoldenTolerance{}.levels);
        EXPECT_GT(diff.pixelsOff, static_cast<size_t>(rendertest::GoldenTolerance{}.freePixels));
        for (size_t i = 0; i < slots.size(); ++i) slots[i]->setAttachment(worn[i]);
    }

    tap(centre(MenuLayer::XMenuSprite));
    wait(1.2f);
    tap(centre(MenuLayer::photoMenuSprite));
    frames(1);
    RenderTarget* photo = PrintScreenManager::getInstance()->_printTarget.get();
    ASSERT_NE(photo, nullptr);
    rendertest::expectMatchesGolden(*half(*photo->newImage()), "dressup_show_photo");
}

}  // namespace
