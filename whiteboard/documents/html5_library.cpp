/*
 * Supplies the JavaScript of the replay pages as lists of lines. The fixed parts are raw strings
 * that Lines splits; Html5ScriptLibrary joins the parts of the replay library and
 * Html5StandAloneScript those of the video script. On the stand-alone page the video script has to
 * run first, since the library calls Request while it loads and its syncMedia uses the variable
 * video. In return the video script reads jumpTime, which the library sets, but only inside
 * callbacks that run later. Both versions of syncMedia must keep the same name and argument,
 * because the two pages load the same chunks.
 */
#include "whiteboard/documents/html5_library.h"

#include "whiteboard/documents/html5_text.h"

namespace {

QStringList Lines(const char* Text) {
    QStringList out = QString::fromUtf8(Text).split(QLatin1Char('\n'));
    // The raw strings begin and end with a line break. "\na\n" splits into "", "a" and "": the
    // blank first line stays in the page as a gap between the parts, and only the empty piece
    // after the final break is removed. An empty text gives an empty list.
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

// Globals and the drawing functions, the same in both pages.
const char* const kLibrary = R"JS(
var bgCanvas = document.getElementById("bgCanvas");
var canvas = document.getElementById("canvas");
var mdCanvas = document.getElementById("mdCanvas");
var bgContext = bgCanvas.getContext("2d");
var context = canvas.getContext("2d");
var mdContext = mdCanvas.getContext("2d");
var Xs = new Array();
var Ys = new Array();
var mp_x = new Array(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
var mp_y = new Array(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
var lastX = 0, lastY = 0, OldX = 0, OldY = 0, Oldnx = 0, Oldny = 0, mpn = 9;
var ataT = new Array(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
var jumpTime = Number(Request("jumpTime"));
if (!isFinite(jumpTime)) jumpTime = 0;
var pause = Request("pause");
var prevEraserPos = new Array(0, 0);
var bt = 0;
var globalIndex = 0;
var currNote = -1;
var currNoteName = "";

// A single number given to the array constructor makes an empty array of that length: the
// table of a lesson with one note change is put right here.
if (noteChangePage.length == 1 && noteChangeTime.length != 1) noteChangeTime = [noteChangeTime.length];

function FillMPoint(x, y) {
    for (var i = 0; i < 10; i++) { mp_x[i] = x; mp_y[i] = y; }
    mpn = 9;
}
function UpdateMPoint() {
    for (var i = 1; i < 10; i++) { mp_x[i - 1] = mp_x[i]; mp_y[i - 1] = mp_y[i]; }
    mpn = 9;
}
function dp(x, y) {
    OldX = x; OldY = y; Oldnx = x; Oldny = y;
    FillMPoint(x, y);
    lastX = x; lastY = y;
}
function calcSpline() {
    var T = 0.80, ataN = 9, ataK = 10, last = ataN + ataK - 2;
    var N = new Array();
    for (var i = 0; i <= last + 1; i++)
        N[i] = (i <= last && (ataT[i] == T || (ataT[i] <= T && T < ataT[i + 1]))) ? 1 : 0;
    for (var k = 2; k <= ataK; k++) {
        for (var i = 0; i <= last; i++) {
            var a = 0, b = 0;
            var d1 = ataT[i + k - 1] - ataT[i];
            if (d1 != 0) a = (T - ataT[i]) * N[i] / d1;
            var d2 = ataT[i + k] - ataT[i + 1];
            if (d2 != 0) b = (ataT[i + k] - T) * N[i + 1] / d2;
            N[i] = a + b;
        }
    }
    var x = 0, y = 0;
    for (var i = 0; i <= ataN; i++) { x += N[i] * mp_x[i]; y += N[i] * mp_y[i]; }
    return [x, y];
}
function mp(ctx, X, Y, resultMovePenX, resultMovePenY) {
    resultMovePenX.length = 0;
    resultMovePenY.length = 0;
    mp_x[mpn] = X; mp_y[mpn] = Y;
    var S = calcSpline();
    UpdateMPoint();
    var dX = S[0] - Oldnx, dY = S[1] - Oldny;
    var Step = Math.max(Math.abs(dX), Math.abs(dY)) + 0.000001;
    var x = Oldnx, y = Oldny;
    for (var k = 0; k < Step; k++) {
        x += dX / Step; y += dY / Step;
        resultMovePenX[k] = x; resultMovePenY[k] = y;
    }
    if (Step < 0.60) { Oldnx = S[0]; Oldny = S[1]; } else { Oldnx = x; Oldny = y; }
    OldX = X; OldY = Y;
    drawFreeLine(ctx, 1, 0, Xs, Ys);
}
function UpPen(ctx, x, y) {
    ctx.moveTo(lastX, lastY);
    ctx.lineTo(x, y);
    ctx.stroke();
    lastX = x; lastY = y;
    ctx.closePath();
}
function distanceOfTwoPoints(x1, y1, x2, y2) {
    return Math.sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}
function drawFreeLine(ctx, noteIndex, angle, x, y) {
    ctx.moveTo(lastX, lastY);
    for (var i = 0; i < x.length; i++) {
        var px = Math.ceil(x[i]), py = Math.ceil(y[i]);
        if (distanceOfTwoPoints(px, py, lastX, lastY) < 10) {
            ctx.lineTo(px, py);
            lastX = px; lastY = py;
        }
    }
    ctx.stroke();
}
function drawBrush(ctx, noteIndex, w, x, y) {
}
function setCanvas(ctx, noteIndex, alpha, joinType, capType, penWidth, color) {
    ctx.lineJoin = joinType;
    ctx.lineCap = capType;
    ctx.globalAlpha = alpha;
    ctx.lineWidth = Number(penWidth);
    ctx.strokeStyle = color;
}
function doEraser(ctx, noteIndex, X, Y, ew) {
    var x = prevEraserPos[0], y = prevEraserPos[1];
    var dx = Math.abs(X - x), dy = Math.abs(Y - y);
    var sx = X >= x ? 1 : -1, sy = Y >= y ? 1 : -1;
    var xMajor = dx >= dy;
    var major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    var d = 2 * minor - major;
    var half = ew / 2;
    for (var i = 0; i <= major; i++) {
        ctx.clearRect(Math.round(x - half), Math.round(y - half), ew, ew);
        if (xMajor) x += sx; else y += sy;
        if (d > 0) {
            if (xMajor) y += sy; else x += sx;
            d += 2 * (minor - major);
        } else {
            d += 2 * minor;
        }
    }
    prevEraserPos[0] = X;
    prevEraserPos[1] = Y;
}
// Pictures load in parallel but are drawn in the order they were asked for, so a note picture
// never covers a picture placed after it.
var pictureQueue = Promise.resolve();
function whenPictureLoaded(imgName, draw) {
    var loaded = new Promise(function(resolve) {
        var img = new Image();
        img.onload = function() { resolve(img); };
        img.onerror = function() { resolve(null); };
        img.src = imgName;
    });
    pictureQueue = pictureQueue.then(function() { return loaded; }).then(function(img) {
        if (img) draw(img);
    });
}
function changeNote(ctx, noteIndex, imgName) {
    currNote = noteIndex;
    currNoteName = imgName;
    context.clearRect(0, 0, canvas.width, canvas.height);
    whenPictureLoaded(imgName, function(img) { ctx.drawImage(img, 0, 0); });
}
function drawRect(ctx, isFill, x, y, w, h) {
    if (isFill == 1) ctx.fillRect(x, y, w, h); else ctx.strokeRect(x, y, w, h);
}
function drawEllipse(ctx, isFill, x, y, w, h) {
    var kappa = .5522848;
    var ox = (w / 2) * kappa, oy = (h / 2) * kappa;
    var xe = x + w, ye = y + h, xm = x + w / 2, ym = y + h / 2;
    ctx.beginPath();
    ctx.moveTo(x, ym);
    ctx.bezierCurveTo(x, ym - oy, xm - ox, y, xm, y);
    ctx.bezierCurveTo(xm + ox, y, xe, ym - oy, xe, ym);
    ctx.bezierCurveTo(xe, ym + oy, xm + ox, ye, xm, ye);
    ctx.bezierCurveTo(xm - ox, ye, x, ym + oy, x, ym);
    ctx.closePath();
    if (isFill == 1) ctx.fill(); else ctx.stroke();
}
function drawLine(ctx, xArr, yArr) {
    ctx.beginPath();
    ctx.moveTo(xArr[0], yArr[0]);
    ctx.lineTo(xArr[1], yArr[1]);
    ctx.stroke();
}
function drawArrow(ctx, xArr, yArr) {
    drawLine(ctx, xArr, yArr);
    ctx.beginPath();
    ctx.moveTo(xArr[2], yArr[2]);
    ctx.lineTo(xArr[1], yArr[1]);
    ctx.lineTo(xArr[3], yArr[3]);
    ctx.stroke();
    if (xArr.length > 5 && xArr[4] != 0) {
        ctx.beginPath();
        ctx.moveTo(xArr[4], yArr[4]);
        ctx.lineTo(xArr[0], yArr[0]);
        ctx.lineTo(xArr[5], yArr[5]);
        ctx.stroke();
    }
}
function drawImage(ctx, noteIndex, angle, x, y, w, h, imgName) {
    whenPictureLoaded(imgName, function(img) {
        if (angle != 0) {
            ctx.save();
            ctx.translate(x + w / 2, y + h / 2);
            ctx.rotate(angle * Math.PI / 180);
            ctx.translate(-(x + w / 2), -(y + h / 2));
            ctx.drawImage(img, x, y, w, h);
            ctx.restore();
        } else {
            ctx.drawImage(img, x, y, w, h);
        }
    });
}
function drawShape(ctx, noteIndex, type, angle, alpha, isFill, penWidth, color, x, y, w, h, xArr, yArr) {
    ctx.save();
    ctx.lineJoin = "round";
    ctx.lineCap = "round";
    ctx.globalAlpha = alpha;
    ctx.lineWidth = penWidth;
    ctx.strokeStyle = color;
    ctx.fillStyle = color;
    if (angle != 0) {
        ctx.translate(x + w / 2, y + h / 2);
        ctx.rotate(angle * Math.PI / 180);
        ctx.translate(-(x + w / 2), -(y + h / 2));
    }
    if (type == "rect") drawRect(ctx, isFill, x, y, w, h);
    else if (type == "ellipse") drawEllipse(ctx, isFill, x, y, w, h);
    else if (type == "line") drawLine(ctx, xArr, yArr);
    else if (type == "arrow") drawArrow(ctx, xArr, yArr);
    ctx.restore();
}
function include() {
    if (noteChangeTime.length == 0) noteChangeTime[0] = 0;
    bt = noteChangeTime[globalIndex];
    appendChunk(noteChangePage[globalIndex]);
    globalIndex++;
}
function include2(page, time) {
    bt = time;
    appendChunk(page);
}
function appendChunk(page) {
    if (page === undefined) return;
    var script = document.createElement("script");
    script.src = page;
    document.getElementsByTagName("head")[0].appendChild(script);
}
function calcTime(playTime) {
    if (pause == "false") return playTime;
    return playTime <= 0 ? playTime : 86400000;
}
function loadJumpTimeNote(noteIndex) {
    if (pause == "false") {
        globalIndex = noteIndex + 1;
        include2(noteChangePage[noteIndex], jumpTime);
        for (var i = noteIndex + 1; i < noteChangePage.length; i++)
            setTimeout(include, calcTime(noteChangeTime[i] - jumpTime));
    } else {
        bt = jumpTime;
        include2(noteChangePage[noteIndex], jumpTime);
    }
}
)JS";

// The query reader: the main page's library and the stand-alone page's video script bring it.
const char* const kRequest = R"JS(
function Request(valuename) {
    var address = unescape(window.location.href);
    var q = address.indexOf("?");
    if (q < 0) return "";
    var pairs = address.substring(q + 1).split("&");
    for (var i = 0; i < pairs.length; i++) {
        var pair = pairs[i].split("=");
        if (pair[0].toLowerCase() == valuename.toLowerCase()) return pair.length > 1 ? pair[1] : "";
    }
    return "";
}
)JS";

// The main page's bridge to the app that hosts the page.
const char* const kMainOnly = R"JS(
function syncMedia(time) {
    var agent = navigator.userAgent.toLowerCase();
    if (agent.indexOf("android") >= 0) {
        if (typeof HybridApp != "undefined") HybridApp.setMessage(time);
    } else if (agent.indexOf("iphone") >= 0 || agent.indexOf("ipad") >= 0) {
        if (typeof callObjectiveCFromJavascript == "function")
            callObjectiveCFromJavascript(window.location = "vidtime://" + time);
    }
}
)JS";

// Takes the place of the main page's bridge of the same name, but moves the page's own video
// instead of telling a host app. The argument is in milliseconds, the video runs in seconds. For
// 10000 the video is left alone from 9.9 to 11.7 seconds; outside that range it is set to 11.3,
// which lies inside it, so a second call right after does not seek again. Times at or before
// jumpTime are ignored.
const char* const kStandAloneOnly = R"JS(
function syncMedia(time) {
    if (time > jumpTime) {
        setTimeout(function() {
            var at = time / 1000;
            if (video.currentTime > at + 1.7 || video.currentTime < at - 0.1) video.currentTime = at + 1.3;
        }, 1);
    }
}
)JS";

// The last statements: load the chunk that holds the jump position, or plan every chunk.
const char* const kStart = R"JS(
if (jumpTime > 0) {
    for (var i = noteChangePage.length - 1; i >= 0; i--) {
        if (i == 0 || jumpTime >= noteChangeTime[i]) {
            loadJumpTimeNote(i);
            break;
        }
    }
} else {
    globalIndex = 0;
    for (var i = 0; i < noteChangePage.length; i++)
        setTimeout(include, calcTime(noteChangeTime[i] - jumpTime));
}
)JS";

const char* const kVideoScript = R"JS(
var video = document.getElementsByTagName("video")[0];
var position = document.getElementById("position");
var duration = document.getElementById("duration");
function ios_seconds(s, at) {
    setTimeout(function() { video.currentTime = at(); video.play(); }, s * 1000);
}
function asTime(t) {
    return Math.floor(t * 1000);
}
setTimeout(function() { video.play(); }, 3000);
ios_seconds(4, function() { return 4 + jumpTime / 1000; });
ios_seconds(7, function() { return 7 + jumpTime / 1000; });
ios_seconds(10, function() { return 10; });
ios_seconds(12, function() { return 12 + jumpTime / 1000; });
addEvent(video, "canplay", function() {
    video.muted = true;
    duration.textContent = Math.floor(video.duration * 1000);
});
addEvent(video, "timeupdate", function() {
    position.textContent = asTime(video.currentTime);
});
var durationTimes = [4, 7, 10, 12, 15, 18, 25];
for (var i = 0; i < durationTimes.length; i++)
    setTimeout(function() { window.location = "vidtime://" + Math.floor(video.duration * 1000); }, durationTimes[i] * 1000);
setInterval(function() { window.location = "vidcur://" + Math.floor(video.currentTime * 1000); }, 1000);
)JS";

} // namespace

// The note-change table has to stand before this text, because kLibrary tests
// noteChangePage.length as it loads, and kStart comes last because it needs jumpTime already read
// from the address. With table times 0, 4990 and 9990 and jumpTime 6000, kStart counts down to
// entry 1, loads that chunk with bt at 6000 and, when pause is "false", plans entry 2 after 3990
// ms. With another pause value, or none, it loads entry 1 alone.
QStringList Html5ScriptLibrary(bool StandAlone) {
    // Pen smoothing in this part rests on a fixed curve. ataT holds ten zeros followed by ones, so
    // calcSpline gives the point at T = 0.8 of a single ninth-degree curve controlled by the last
    // ten pen points. The newest point weighs 0.8 to the ninth power, about 0.13, and the two
    // before it about 0.30 each, so the drawn line trails the pen a little. dp fills all ten
    // places with the first point; without that a new stroke would be pulled towards the end of
    // the previous one.
    QStringList out = Lines(kLibrary);
    // Request is a function declaration, so the first lines of kLibrary can call it although it
    // stands further down, as long as both are in one script element.
    if (!StandAlone) out << Lines(kRequest);
    out << Lines(StandAlone ? kStandAloneOnly : kMainOnly);
    // Without a jump, kStart sets one timer per chunk, and each timer calls include, which takes
    // the next globalIndex and not an index of its own. The table must therefore be in time order
    // for a chunk to load at its own time. Unless the address says pause=false, calcTime turns a
    // positive delay into 86400000 ms, a whole day, so that in practice only entries at time 0
    // load.
    out << Lines(kStart);
    return out;
}

QStringList Html5StandAloneScript(const THtml5Tracker& Tracker) {
    QStringList out = Lines(kVideoScript) + Lines(kRequest);
    // Without an account the script ends here and neither tracker host is contacted.
    if (Tracker.Account.isEmpty()) return out;
    // Settings pass through Html5JsString because they land inside the double quotes added here.
    const auto js = [](const QString& s) { return QLatin1Char('"') + Html5JsString(s) + QLatin1Char('"'); };
    // _gaq starts as a plain array, so the two commands wait in it until ga.js has loaded and
    // works through them in order; the account has to be set before the page view is counted. The
    // page's own scheme picks the host, and "/ga.js" is added to it, so a configured host should
    // not end in a slash.
    out << QStringLiteral("var _gaq = _gaq || [];")
        << QStringLiteral("_gaq.push([\"_setAccount\", ") + js(Tracker.Account) + QStringLiteral("]);")
        << QStringLiteral("_gaq.push([\"_trackPageview\"]);") << QStringLiteral("try {")
        << QStringLiteral("    var ga = document.createElement(\"script\");")
        << QStringLiteral("    ga.async = true;")
        << QStringLiteral("    ga.src = (document.location.protocol == \"https:\" ? ") +
               js(Tracker.SecureHost) + QStringLiteral(" : ") + js(Tracker.PlainHost) +
               QStringLiteral(") + \"/ga.js\";")
        << QStringLiteral("    ga.onerror = function() {};")
        << QStringLiteral("    document.getElementsByTagName(\"head\")[0].appendChild(ga);")
        << QStringLiteral("} catch (e) {") << QStringLiteral("}");
    return out;
}
