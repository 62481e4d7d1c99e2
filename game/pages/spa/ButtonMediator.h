#pragma once
// The spa page (house 0). Under the girl a bottom panel holds a strip of five tool pages that
// the player swipes, a row of page dots and a table zone. A touch on a tool selects it; holding
// it still for 0.2 s or pulling it upward picks it up, and every move of the picked tool then
// acts on the girl's face; a sideways move swipes the strip; a short tap makes the tool jump;
// lifting the finger drops the tool, which flies back to its place. Each tool may have a shadow
// on the table, a sibling named "_" + its name, hidden while the tool is lifted.
//
// The strip's gestures, paging, dots, shadows and jumps are the toolkit's ToolStrip; this page
// tells it what its tools are (bottles and the table are never held, fixed items never pulled,
// jewels picked at the first move, ...) and does what a pick-up, a drag, a drop or a tap means
// here. The strip's operations keep their names on the page as thin calls.
//
// The face-mask tools share the girl layout's painted sprite "mianmo_kongbai": two brushes and a
// spray paint a mask on, the shower washes it off, the steamer covers the face with steam.
//
// The dress-up page derives from this class and runs its building with its own house index,
// which skips the panel and the strip.
#include <initializer_list>
#include <memory>

#include "engine/input/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "game/toolkit/GameDragMediator.h"
#include "game/toolkit/KeptRoom.h"
#include "game/toolkit/SpineNode.h"
#include "game/toolkit/ToolStrip.h"

class ButtonMediator : public GameDragMediator, private ToolStripDataSource, private ToolStripDelegate {
public:
    static engine::RefPtr<ButtonMediator> create();
    ~ButtonMediator() override;

    void onEnter() override;
    void keepLook() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onKeyReleased(engine::KeyCode key) override;
    bool pageReady() override { return _strip && _strip->isReady(); }
    // Per-tool drop effects, run before the icon flies back.
    void onVirtualDragEnd(engine::Touch* touch) override;
    // A picked-up tool's row starts its painting (the mask brushes and the showers).
    void onMakeBegin(engine::Touch* touch) override;
    // Lets go of particle systems that finished and removed themselves.
    void update(float dt) override;

    // --- building -------------------------------------------------------------------------
    void onRun();
    // Page count, strip start position and the 1 s opening slide from the fifth page.
    void onInitPage();
    // Builds the page dots once and lights the current one.
    void decodePageFlag();
    // Snaps the strip to the page it was pulled to; `movedRight` is the direction of the pull.
    void decodePage(bool movedRight);
    void initSkeleton();
    void initParticleEffect();
    void refreshClear();

    // --- touch routing --------------------------------------------------------------------
    // Starts the 0.2 s hold timer for the click target.
    void decodeTouch();
    void decodeTouchTimer(float dt);
    void touchEnd(engine::Touch* touch);
    // The end of a gesture on `tool` (picked up or not): its row's end step.
    void touchEndFunc(engine::Node* tool);
    // Sends one move of the dragged tool to its row's move step.
    void decodeGameEffect(engine::Touch* touch);
    // Shows or hides a tool's shadow; the shadow, or null when the tool has none.
    engine::Node* decodeYingZi(engine::Node* node, bool visible);
    void onEndYingzi(engine::Node* node);
    void onClickToJump(engine::Node* node);
    void onClickToJumpCallBack(engine::Node* node);
    // A tap on a tool that does not jump.
    void decodeClickToJump();

    // --- face mask, shower, steamer -------------------------------------------------------
    void toolsFuncMianmo(engine::Touch* touch);
    void toolsFuncMianmopentou(engine::Touch* touch);
    void toolsFuncZhenglianqi(engine::Touch* touch);
    // Resets the mask at once.
    void clearMianMo();
    // Resets the mask with a 1 s fade.
    void pageChangeMianMoClear();
    // The sparkle of a vanishing mask.
    void addBaoShiClearEffect();

    // --- powder, foundation, acne, brows, nose strip, eyelid tape ---------------------------
    void toolsFuncQuebanFenpu(engine::Touch* touch);
    void toolsFuncFendi(engine::Touch* touch);
    // The needle pricks pimples; the cleansing brush fades the marks of pricked ones.
    void toolsFuncAcne(engine::Touch* touch, bool isNeedle);
    // Where the held needle or cleansing brush reaches for the touch (world) and the side of the
    // square it reaches, in the units of the spots under `acne` (the girl layout's group).
    struct AcneReach {
        engine::Vec2 tip;
        int side;
    };
    AcneReach acneReach(engine::Touch* touch, bool isNeedle, engine::Node* acne);
    void toolsFuncNiezi(engine::Touch* touch);
    // Where the held tweezers pluck for the touch (world), at the same place of the tweezers on
    // every window.
    engine::Vec2 tweezersTip(engine::Touch* touch);
    // Plucks at most one stray brow hair at `point` (world); `node` is unused.
    void decodeZaMei(const engine::Vec2& point, engine::Node* node);
    // The brow razor's move: its blade shaves every stray hair it covers.
    void shaveBrows(engine::Touch* touch);
    void toolsFuncBitie(engine::Touch* touch);
    void toolsFuncShuangyanpi(engine::Touch* touch);
    // Shows the dashed outline of a strip kind blinking, or hides it.
    void setBiziXuyingVisiable(int kind, bool visible);
    static void setNodeOpacity(engine::Node* node, int opacity);
    // The double-eyelid tapes.
    static bool isTape(const std::string& name);
    // A double-eyelid tape sticks on her eye, or the double eyelid it leaves shows.
    bool isTapeOn();

    // --- lemon slices, eye patches, eye essence, lips, ears ---------------------------------
    // Lays a lemon slice or an eye patch on the eye the tool reaches.
    void toolsFuncYanmo(engine::Touch* touch, bool isPouch);
    void toolsFuncYanbujinghua(engine::Touch* touch);
    void toolsFuncZhi(engine::Touch* touch);
    void toolsFuncRunchungao(engine::Touch* touch);
    void toolsFuncEarMianbang(engine::Touch* touch);
    void toolsFuncRunfulu(engine::Touch* touch);
    // Lemon slices lying on the eyes slide off and their tools grow back on "page2".
    void checkLemonVisible();
    // The slices and patches a kept look laid on her eyes: their tools stay off the strip, her
    // eyes stay closed, and two patches go on to take the eye bags away.
    void settleKeptCovers();
    // Points the guiding arrow at the lip mark.
    void setZhiArrowPosition();

    // The dashed outlines' kinds.
    enum xuxianKinds { XUXIAN_BITIE = 0, XUXIAN_SHUANGYANPI = 1 };
    // The tag of a cleaned spot's star burst.
    static constexpr int kStarTag = 1102;

    // The tool-page strip of the page built last, and that page; null once it is gone.
    static engine::Node* _node;
    static ButtonMediator* buttonMediatorInstance;

    // The action tag of a tool's jump.
    static constexpr int kJumpTag = ToolStrip::kJumpTag;
    // The action tag of the needle's poke, which a move of the finger ends.
    static constexpr int kPokeTag = 1223;

protected:
    engine::RefPtr<engine::ParticleSystem> _mianmoParticle;
    engine::RefPtr<engine::ParticleSystem> _fenParticle;
    engine::RefPtr<engine::ParticleSystem> _steamParticle;
    bool _isShowerSpraying = false;
    bool _isFenSpraying = false;
    bool _isSteaming = false;
    engine::RefPtr<SpineNode> _lowerSkeleton;
    engine::Node* _bottomNode = nullptr;
    // The tool strip with its pages, dots and gestures; only the spa's own house has one.
    std::unique_ptr<ToolStrip> _strip;
    bool _isPuffSpraying = false;
    engine::Node* _eyeCover1 = nullptr;
    engine::Node* _eyeCover2 = nullptr;
    bool _isEyeCovered = false;

private:
    // What a spa tool does at each step of a drag, one row per tool: as it is picked up
    // (began), at every move of the finger (moved), when it is dropped, before its icon flies
    // back (dropped), and when the gesture on it ends (ended). A step it has nothing for is
    // null; a name without a row does nothing at any step.
    struct SpaTool {
        const char* name;
        const char* paint;  // the colour picture a mask tool paints, or null
        void (ButtonMediator::*began)(engine::Touch* touch);
        void (ButtonMediator::*moved)(engine::Touch* touch);
        void (ButtonMediator::*dropped)();
        void (ButtonMediator::*ended)();
    };
    static const SpaTool kSpaTools[];
    static const SpaTool* spaToolOf(const engine::Node* tool);
    // The steps the rows share.
    void beginMask(engine::Touch* touch);
    void beginShower(engine::Touch* touch);
    void layLemon(engine::Touch* touch);
    void layPouch(engine::Touch* touch);
    void prickPimples(engine::Touch* touch);
    void cleanPimpleMarks(engine::Touch* touch);
    void maskBrushDropped();
    void sprayDropped();
    void showerDropped();
    void stopPowder();
    void powderDropped();
    void maskStrokeEnded();
    void sprayEnded();
    void noseStripEnded();
    void steamerEnded();

    // The strip asks what each tool is and tells what the finger did.
    unsigned stripToolTraits(ToolStrip* strip, const engine::Node* tool) override;
    float stripTravelScale(ToolStrip* strip) override;
    void stripPageChanged(ToolStrip* strip, int from, int to) override;
    void stripToolPicked(ToolStrip* strip, engine::Node* tool, engine::Touch* touch, Pick how) override;
    void stripToolDragged(ToolStrip* strip, engine::Node* tool, engine::Touch* touch) override;
    // The last snap of this gesture changed the page.
    bool isPageChanged() const { return _strip && _strip->pageChanged(); }
    engine::Sprite* maskSprite();
    // A spray, steam or cloud from its named particle file, on the page, scaled to the window.
    engine::RefPtr<engine::ParticleSystem> addSpray(const char* name);
    static void stopEmitting(engine::ParticleSystem* p);
    // A system that loses its last pointer could never be stopped: it stops first.
    static void replaceParticle(engine::RefPtr<engine::ParticleSystem>& field,
                                engine::RefPtr<engine::ParticleSystem> next);
    void openEyes();
    void closeEyes();

    // The powder or foundation cloud of the current drag, made at its first move.
    void fenCloud(const char* name);
    // Ends a drag at once, the tool back on its page with its shadow (or, when `keepHidden`,
    // left hidden there): the strips, the tape and the lemon slices end their drags so.
    void endDragAtOnce(bool keepHidden);
    // The brow knife's tip for the touch.
    engine::Vec2 knifeTip(engine::Touch* touch);
    // A hair goes: it fades, a burst of sparkles, and the icon pinches unless it still does.
    void pluckHair(engine::Node* hair);
    // A star burst with its sound where the cleaned spot `spot` of the girl layout stands.
    void starBurst(engine::Node* spot);
    // Paints `tip` (world) onto a lotion sprite of the girl layout, starting its painting at the
    // drag's first move; the drop ends it (endLotion).
    void paintLotion(engine::Touch* touch, const engine::Vec2& tip);
    void endLotion();
    // The lotion layers and their kept pictures back to blank.
    void clearLotions();
    // Both patches lie: 3 s later they and the eye bags fade, and the patch tools grow back.
    void patchesLaid(engine::Node* laid);
    // The tools on `page` of the strip, hidden there, grow back over 1 s.
    void growBack(const char* page, std::initializer_list<const char*> tools);

    // How the girl looked when a touch on the tape or the nose-strip box began (her eyes, the
    // tool's dashed outline): a tap on the tool puts her back so.
    struct Look {
        bool eyesClosed = false;
        bool outlineShown = false;
        bool outlineBlinking = false;
    };
    Look lookOf(int kind);
    void restoreLook(const std::string& tool);
    Look _foundLook;

    // The drag whose lotion painting runs, or null.
    engine::Node* _lotionTool = nullptr;
    // Where the lemon slices of eye 1 and eye 2 lie; a slice sliding off runs this action tag.
    engine::Vec2 _sliceHome[2];
    static constexpr int kSlideOffTag = 1401;
    KeptRoom _room;
};
